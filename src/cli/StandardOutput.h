// Standard output as the command's results go there: a closed one is held by /dev/null
// from the start, so no file the command opens takes its number and receives the results,
// and after the last write it says whether everything reached its place.
#pragma once

#include <QString>
#include <QTextStream>
#include <optional>

namespace cli {

class StandardOutput {
public:
    StandardOutput();
    // Flushes out (a stream on stdout) and the C stream under it; the reason in Dutch when
    // any of the output was lost.
    std::optional<QString> lostOutput(QTextStream& out) const;

private:
    bool closed_ = false;
};

} // namespace cli

// zendarc-cli find CLIP --from DATE --to DATE [--json] [--min-score S] [--evidence PREFIX]:
// the search by sound of the window, on the command line. Prints each hit as it is found
// (a line, or one JSON object at the end with --json); with --evidence also writes the
// proof of broadcast, its checksum file and the CSV list, also when nothing was found.
#pragma once

#include "cli/CliProgram.h"
#include "operations/FindClip.h"
#include "operations/WorkQueue.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace cli {

class FindCommand {
public:
    FindCommand(const CliContext& context, QTextStream& out, QTextStream& err);

    // Reads the arguments after "find"; the exit code of a refusal (after its message), or
    // nothing when the command can run.
    std::optional<int> read(const QStringList& arguments);
    // Searches the recordings folder; the exit code.
    int run(const QString& recordingsFolder, operations::WorkQueue& queue);

private:
    int fail(int exitCode, const QString& message, const QString& detail = {});
    QString hitLine(const operations::FoundClip& hit) const;
    QString json(const operations::FindSummary& summary) const;

    const CliContext& context_;
    QTextStream& out_;
    QTextStream& err_;
    operations::FindRequest request_;
    bool json_ = false;
    QString evidencePrefix_;
};

} // namespace cli

// Reads a marks folder, again and again, reading only the mark files whose size, change
// time or file (a rename puts a new one in place) differs from the last scan. Hidden files
// (the ones being written) and other names are passed over. Plain C++ over the system's
// directory calls, so many thousands of files are listed quickly.
#pragma once

#include "usermarks/Mark.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace usermarks {

class MarkFolderScan {
public:
    explicit MarkFolderScan(QString folder);

    struct Outcome {
        std::vector<Mark> marks; // in no particular order
        std::vector<MarkProblem> problems;
        bool differs = false; // from the last scan's
    };
    Outcome scan();

private:
    struct Stamp {
        std::int64_t size = 0;
        std::int64_t changed = 0; // nanoseconds, the later of modification and status change
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Known {
        Stamp stamp;
        std::optional<Mark> mark;
        QString problem;
    };

    Known read(const QString& fileName, const Stamp& stamp) const;

    QString folder_;
    std::map<QString, Known> known_;
    QString folderProblem_;
};

} // namespace usermarks

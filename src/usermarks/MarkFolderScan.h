// Reads a marks folder, again and again, reading only the mark files whose size, change
// time or file (a rename puts a new one in place) differs from the last scan. Hidden files
// (the ones being written) and other names are passed over. Plain C++ over the system's
// directory calls, so many thousands of files are listed quickly; many files to read are
// shared among threads. One scan at a time: the store keeps it so.
#pragma once

#include "usermarks/Mark.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace usermarks {

// What tells one version of a file from another without reading it.
struct MarkFolderScanStamp {
    std::int64_t size = 0;
    std::int64_t changed = 0; // nanoseconds, the later of modification and status change
    std::uint64_t inode = 0;  // a rename puts another file in place
    bool operator==(const MarkFolderScanStamp&) const = default;
};

class MarkFolderScan {
public:
    explicit MarkFolderScan(QString folder);

    struct Outcome {
        std::vector<Mark> marks; // in no particular order
        std::vector<MarkProblem> problems;
        bool differs = false; // from the last scan's
    };
    Outcome scan();
    // Reads one file of the folder again (one just written or removed here), the others as
    // the last scan left them.
    Outcome refresh(const QString& fileName);

private:
    using Stamp = MarkFolderScanStamp;
    struct Known {
        Stamp stamp;
        std::optional<Mark> mark;
        QString problem;
    };

    // The file of that name in the folder open as the descriptor folder.
    Known read(int folder, const QString& fileName, const Stamp& stamp) const;
    // The marks and problems as known now.
    void current(Outcome& outcome) const;
    std::vector<std::pair<QString, Known>>
    readAll(int folder, const std::vector<std::pair<QString, Stamp>>& files) const;

    QString folder_;
    std::map<QString, Known> known_;
    QString folderProblem_;
};

} // namespace usermarks

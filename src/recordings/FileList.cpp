#include "recordings/FileList.h"

#include "files/FileNames.h"
#include "recordings/NameRule.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The ASCII characters every matching name must begin with: the pattern's literal start,
// up to its first wildcard or non-ASCII character. It lets the list pass over the names of
// other hours on their bytes alone, without making a text of each name in a large folder.
class NamePrefix {
public:
    explicit NamePrefix(const QString& pattern) {
        // "x.*" also matches "x" without a dot, so only what both forms share is fixed.
        const QStringView fixed =
            pattern.endsWith(u".*") ? QStringView(pattern).chopped(2) : QStringView(pattern);
        for (const QChar c : fixed) {
            if (c == u'*' || c == u'?' || c.unicode() >= 0x80)
                break;
            lowerPrefix_ += asciiLower(static_cast<char>(c.unicode()));
        }
    }

    // False only when name cannot match. A non-ASCII byte could be a character that folds
    // to an ASCII letter (the Kelvin sign to k), so it leaves the decision to the matcher.
    bool admits(std::string_view name) const {
        if (name.size() < lowerPrefix_.size())
            return false;
        for (std::size_t i = 0; i < lowerPrefix_.size(); ++i) {
            const char c = name[i];
            if (static_cast<unsigned char>(c) >= 0x80)
                return true;
            if (asciiLower(c) != lowerPrefix_[i])
                return false;
        }
        return true;
    }

private:
    std::string lowerPrefix_;
};

struct FolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};

} // namespace

FileList::FileList() : path_(QDir::currentPath()) {
    refresh();
}

void FileList::setPath(const QString& folder) {
    path_ = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileList::refresh() {
    names_.clear();
    skipped_.clear();
    currentIndex_ = -1;
    folderState_ = FolderState::Read;
    const fs::path folder = FileNames::toPath(path_);
    const NamePrefix prefix(pattern_);
    errno = 0;
    const std::unique_ptr<DIR, FolderCloser> entries(opendir(folder.c_str()));
    int error = entries ? 0 : errno;
    while (entries) {
        errno = 0;
        const dirent* entry = readdir(entries.get());
        if (!entry) {
            error = errno;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name.front() == '.' || !prefix.admits(name))
            continue;
        const QString text = FileNames::fromLocal(name);
        if (!NameRule::WildcardMatch(pattern_, text))
            continue;
        const recordings::FileKind kind = recordings::fileKind(entry->d_type, folder / name);
        if (kind == recordings::FileKind::Regular)
            names_.append(text);
        else
            skipped_.push_back({text, recordings::notARecordingReason(kind)});
    }
    if (error != 0) {
        names_.clear();
        skipped_.clear();
        folderState_ =
            error == ENOENT || error == ENOTDIR ? FolderState::Missing : FolderState::Unreadable;
    }
    const auto byName = [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    };
    std::sort(names_.begin(), names_.end(), byName);
    std::sort(skipped_.begin(), skipped_.end(),
              [&byName](const recordings::SkippedFile& a, const recordings::SkippedFile& b) {
                  return byName(a.name, b.name);
              });
}

bool FileList::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return false;
    currentIndex_ = index;
    return true;
}

QString FileList::currentName() const {
    return currentIndex_ >= 0 ? names_.at(currentIndex_) : QString();
}

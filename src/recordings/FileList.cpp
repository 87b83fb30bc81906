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
#include <system_error>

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

// A regular file in the folder, or a symbolic link whose target is a regular file that lies
// inside the folder (realFolder is the folder's canonical path, empty until needed). The
// entry's type from the folder read spares a status call for each plain file.
bool isListedKind(const dirent& entry, const fs::path& folder, fs::path& realFolder) {
    const fs::path path = folder / entry.d_name;
    std::error_code error;
    fs::file_type type = fs::file_type::unknown;
    if (entry.d_type == DT_REG)
        type = fs::file_type::regular;
    else if (entry.d_type == DT_LNK)
        type = fs::file_type::symlink;
    else if (entry.d_type == DT_UNKNOWN)
        type = fs::symlink_status(path, error).type();
    if (type != fs::file_type::symlink)
        return !error && type == fs::file_type::regular;
    if (!fs::is_regular_file(path, error) || error)
        return false;
    if (realFolder.empty())
        realFolder = fs::canonical(folder, error);
    const fs::path target = fs::canonical(path, error);
    return !error && !realFolder.empty() && FileNames::isWithin(target, realFolder);
}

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
    currentIndex_ = -1;
    folderState_ = FolderState::Read;
    const fs::path folder = FileNames::toPath(path_);
    const NamePrefix prefix(pattern_);
    fs::path realFolder;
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
        if (NameRule::WildcardMatch(pattern_, text) && isListedKind(*entry, folder, realFolder))
            names_.append(text);
    }
    if (error != 0) {
        names_.clear();
        folderState_ =
            error == ENOENT || error == ENOTDIR ? FolderState::Missing : FolderState::Unreadable;
    }
    std::sort(names_.begin(), names_.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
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

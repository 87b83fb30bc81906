// The hidden file list of the main window: the names (without folder) of the regular files
// in one folder that match a wildcard pattern, sorted by name, with a current entry.
// Hidden files (names starting with a dot) are left out, and so is anything but a regular
// file (RecordingFileRule), symbolic links too; skipped() names those. Names keep their exact bytes
// (see FileNames), also when they are not valid UTF-8. It reads its folder when the folder or the
// pattern is set and on refresh(); a folder that cannot be read gives an empty list, and
// folderState() says why.
#pragma once

#include "recordings/RecordingFileRule.h"

#include <QString>
#include <QStringList>
#include <vector>

class FileList {
public:
    enum class FolderState { Read, Missing, Unreadable };

    // Starts in the process's working folder with the pattern "*.*", as a fresh file list does.
    FileList();

    QString path() const { return path_; }
    void setPath(const QString& folder);
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    void refresh();

    // How the last reading of the folder went.
    FolderState folderState() const { return folderState_; }

    int count() const { return static_cast<int>(names_.size()); }
    // -1 when no entry is current; reading the folder again clears it.
    int currentIndex() const { return currentIndex_; }
    // Indexes outside 0..count()-1 are refused and leave the current entry as it is.
    bool setCurrentIndex(int index);
    // The current entry's name, empty when none is current.
    QString currentName() const;
    const QStringList& names() const { return names_; }
    // The entries that match the pattern but are no regular file, by name, with the reason.
    const std::vector<recordings::SkippedFile>& skipped() const { return skipped_; }

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    QStringList names_;
    std::vector<recordings::SkippedFile> skipped_;
    int currentIndex_ = -1;
    FolderState folderState_ = FolderState::Read;
};

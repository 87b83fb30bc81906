// Writes a file beside its target and only then puts it in the target's place: the bytes
// go to a new hidden file in the target's folder (a short name of its own, created
// exclusively, so no other writer shares it and any target name the folder takes works),
// are synced to the disk, and commit() renames the file over the target and syncs the
// folder. A failure at any step leaves no partial file and an existing target as it was:
// the temporary file is removed unless commit() succeeded. While it is written the temporary
// file holds a lock, so sweepAbandoned() can tell what a killed run left behind from what
// another writer is writing now. Needs Qt Core only for the texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <system_error>

class ReplacingFile {
public:
    // The step that failed last, so callers can tell a full disk from a refused rename.
    enum class Step { None, Create, Write, Sync, Rename };

    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file; false with the error set when the folder refuses it.
    bool open();
    // The temporary file's descriptor, for writers that take one; -1 before open() and
    // after commit().
    int descriptor() const { return descriptor_; }
    // The temporary file's path, for writers that open it by name; empty before open().
    const std::filesystem::path& temporary() const { return temporary_; }
    // Checked writes of the whole buffer.
    bool write(const void* data, std::size_t bytes);
    bool write(const QByteArray& bytes);
    // Syncs, closes and renames onto the target, then syncs the folder.
    bool commit();

    // Removes the temporary files in folder that no writer holds any more: what a run that
    // was killed before it could clean up left behind.
    static void sweepAbandoned(const std::filesystem::path& folder);

    const std::filesystem::path& target() const { return target_; }
    Step failedStep() const { return failedStep_; }
    std::error_code errorCode() const { return errorCode_; }
    // The reason for the last failure in Dutch, for the user's message.
    QString error() const;
    // The system's own words for it, for the log.
    QString systemError() const;

private:
    bool fail(Step step);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    int lock_ = -1; // holds the temporary file's lock until it is renamed or removed
    bool committed_ = false;
    Step failedStep_ = Step::None;
    std::error_code errorCode_;
};

// Writes bytes to target through a ReplacingFile; the Dutch reason when it fails, else empty.
QString replaceFileWith(const std::filesystem::path& target, const QByteArray& bytes);

// Writes a file beside its target under a short temporary name, syncs it and only then
// renames it over the target, so a failure leaves no partial file and never damages an
// existing one. The temporary file is removed unless commit() succeeded.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace clip {

class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file; false with error() set when the folder refuses it.
    bool open();
    // The temporary file's descriptor, for writers that take one; -1 before open().
    int descriptor() const { return descriptor_; }
    // Checked writes of the whole buffer.
    bool write(const void* data, std::size_t bytes);
    // Syncs, closes and renames onto the target, then syncs the folder.
    bool commit();

    const std::filesystem::path& target() const { return target_; }
    // The system's reason for the last failure.
    QString error() const { return error_; }

private:
    bool fail();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    bool committed_ = false;
    QString error_;
};

// Writes bytes to target through a ReplacingFile; the error text when it fails, else empty.
QString replaceFileWith(const std::filesystem::path& target, const QByteArray& bytes);

} // namespace clip

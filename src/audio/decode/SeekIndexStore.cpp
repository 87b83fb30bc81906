#include "audio/decode/SeekIndexStore.h"

#include <system_error>

namespace audio {

SeekIndexStore& SeekIndexStore::shared() {
    static SeekIndexStore store;
    return store;
}

SeekIndexStore::FileIdentity SeekIndexStore::identify(const std::filesystem::path& file) {
    FileIdentity identity;
    identity.path = file;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return identity;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return identity;
    identity.size = static_cast<std::int64_t>(size);
    identity.modified = modified;
    return identity;
}

std::shared_ptr<const SeekIndexStore::Points> SeekIndexStore::find(const FileIdentity& file) const {
    if (file.size < 0)
        return nullptr;
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
        if (entry->file == file) {
            entries_.splice(entries_.begin(), entries_, entry);
            return entries_.front().points;
        }
    return nullptr;
}

void SeekIndexStore::offer(const FileIdentity& file, Points points) {
    if (file.size < 0 || points.empty())
        return;
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
        if (entry->file == file) {
            if (entry->points->back().timestamp >= points.back().timestamp)
                return;
            entries_.erase(entry);
            break;
        }
    entries_.push_front({file, std::make_shared<const Points>(std::move(points))});
    if (entries_.size() > MaxFiles)
        entries_.pop_back();
}

} // namespace audio

// The seek index of the files read lately, shared by every decoder of the process. FFmpeg's
// MP3 demuxer finds an exact position by reading every packet from the start up to it, noting
// the byte position and timestamp of each as it goes; a later seek in the same open file jumps
// to the noted packet. Each decoder opens a file of its own, so without sharing each one read
// through the file again (a seek 55 minutes into an hour took some 55 ms). A decoder hands its
// notes in when it closes, and one opened later starts with them: its seek lands on the very
// packet, with the very timestamp, that reading through would have given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

class SeekIndexStore {
public:
    struct Point {
        std::int64_t position = 0;  // byte offset of the packet in the file
        std::int64_t timestamp = 0; // its timestamp in the stream's time base
    };
    using Points = std::vector<Point>;
    // A file as it was when its points were noted: a file that was written to since (a
    // recording still going on) or replaced is another file.
    struct FileIdentity {
        std::filesystem::path path;
        std::int64_t size = -1;
        std::filesystem::file_time_type modified;
        bool operator==(const FileIdentity&) const = default;
    };

    static SeekIndexStore& shared();
    // The identity of file as it is now; a size of -1 when it cannot be read.
    static FileIdentity identify(const std::filesystem::path& file);

    // The points noted for the file, in order of timestamp; null when none are.
    std::shared_ptr<const Points> find(const FileIdentity& file) const;
    // Keeps points (in order of timestamp) for the file unless those kept reach as far.
    void offer(const FileIdentity& file, Points points);

    // Files whose points are kept; the one used longest ago goes first.
    static constexpr std::size_t MaxFiles = 16;

private:
    struct Entry {
        FileIdentity file;
        std::shared_ptr<const Points> points;
    };
    mutable std::mutex mutex_;
    mutable std::list<Entry> entries_; // the most recently used first
};

} // namespace audio

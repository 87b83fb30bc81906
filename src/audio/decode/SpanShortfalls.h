// Where the files of a span ended before their pieces did: the silence that stands there
// keeps every later moment at its own place, and this record lets the one who asked for the
// span say where it stands. The sources of one span share it from their own threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace audio {

class SpanShortfalls {
public:
    struct Stretch {
        std::size_t piece = 0;
        std::int64_t from = 0; // frames of the span's axis, end exclusive
        std::int64_t to = 0;
    };

    // Parts of one piece decoded by several sources join into one stretch.
    void record(std::size_t piece, std::int64_t from, std::int64_t to);
    // In the order of the pieces.
    std::vector<Stretch> stretches() const;

private:
    mutable std::mutex mutex_;
    std::map<std::size_t, Stretch> byPiece_;
};

} // namespace audio

#include "audio/decode/SpanShortfalls.h"

#include <algorithm>

namespace audio {

void SpanShortfalls::record(std::size_t piece, std::int64_t from, std::int64_t to) {
    if (to <= from)
        return;
    const std::lock_guard lock(mutex_);
    const auto [found, inserted] = byPiece_.try_emplace(piece, Stretch{piece, from, to});
    if (!inserted) {
        found->second.from = std::min(found->second.from, from);
        found->second.to = std::max(found->second.to, to);
    }
}

std::vector<SpanShortfalls::Stretch> SpanShortfalls::stretches() const {
    const std::lock_guard lock(mutex_);
    std::vector<Stretch> all;
    for (const auto& [piece, stretch] : byPiece_)
        all.push_back(stretch);
    return all;
}

} // namespace audio

/*
 * Checks decoder names against the allowed list, finds how many threads are worth starting, and
 * quiets FFmpeg's log, in functions that do not depend on each other.
 */
#include "audio/decode/FfmpegSetup.h"

#include <algorithm>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

extern "C" {
#include <libavutil/log.h>
}

namespace audio {

bool isAllowedDecoder(std::string_view name) {
    std::string_view list = allowedDecoders;
    while (!list.empty()) {
        const auto comma = list.find(',');
        // Names are compared whole, so "pcm" matches nothing although several entries begin with
        // it.
        if (list.substr(0, comma) == name)
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

unsigned availableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when it cannot tell, and callers need at least one.
    return std::max(1u, std::thread::hardware_concurrency());
}

void initialiseFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace audio

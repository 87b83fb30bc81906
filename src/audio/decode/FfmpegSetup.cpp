#include "FfmpegSetup.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace audio {

bool isAllowedDecoder(std::string_view name) {
    std::string_view list = allowedDecoders;
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (list.substr(0, comma) == name)
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

void initialiseFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace audio

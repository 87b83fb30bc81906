#include "audio/decode/OpenFailure.h"

#include <system_error>

extern "C" {
#include <libavutil/error.h>
}

namespace audio {

std::string cannotOpen(const std::string& reason) {
    return "Het bestand kan niet geopend worden: " + reason + ".";
}

zendarc::Failure openFailure(const std::filesystem::path& file, const std::string& reason,
                             const std::string& cause) {
    return {cannotOpen(reason), cause.empty() ? file.string() : file.string() + ": " + cause};
}

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string systemErrorText(int code) {
    return std::generic_category().message(code);
}

} // namespace audio

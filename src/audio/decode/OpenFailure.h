// How a file that cannot be opened for decoding is reported: one Dutch sentence for the
// user, and for the log the path with the library's or the system's own words.
#pragma once

#include "result/Result.h"

#include <filesystem>
#include <string>

namespace audio {

// "Het bestand kan niet geopend worden: <reason>."
std::string cannotOpen(const std::string& reason);

// The failure to open file for the given reason; cause (FFmpeg's or the system's text) goes
// after the path in the detail when there is one.
zendarc::Failure openFailure(const std::filesystem::path& file, const std::string& reason,
                             const std::string& cause = {});

// FFmpeg's text for one of its error codes, as av_err2str gives it.
std::string ffmpegErrorText(int code);
// The system's text for an errno value.
std::string systemErrorText(int code);

} // namespace audio

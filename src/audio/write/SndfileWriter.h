// The 16-bit PCM WAV writer on libsndfile: RF64 where a plain WAV's sizes would overflow,
// write-back started while the samples come, and the data synced before close reports
// success, so a disk that only says it is full at the end is caught.
#pragma once

#include "audio/write/PcmFileWriter.h"

#include <memory>
#include <sys/types.h>

typedef struct sf_private_tag SNDFILE;

namespace audio {

class SndfileWriter : public PcmFileWriter {
public:
    SndfileWriter() = default;
    ~SndfileWriter() override;
    SndfileWriter(const SndfileWriter&) = delete;
    SndfileWriter& operator=(const SndfileWriter&) = delete;

    bool open(const std::filesystem::path& path, int sampleRate, int channels,
              std::int64_t frames) override;
    bool write(const std::int16_t* interleaved, std::size_t frames) override;
    bool close() override;
    std::string error() const override { return error_; }
    std::string systemError() const override { return systemError_; }

private:
    int descriptor_ = -1;
    SNDFILE* file_ = nullptr;
    off_t frameBytes_ = 0;
    off_t written_ = 0; // sample bytes so far; the header's few bytes make no difference here
    off_t writebackStart_ = 0;
    std::string error_;
    std::string systemError_;

    bool failWithErrno();
    // A failure libsndfile reports: the system's reason where it is the system's.
    bool failInLibrary(int code, int savedErrno);
};

std::unique_ptr<PcmFileWriter> makeSndfileWriter();

} // namespace audio

// libFuzzer target for the open-and-decode path: any bytes, stored as a file, go through
// the WAV layout reader, the decoder (open, a straight decode, a seek into the middle) and
// the peak builder, as a recording would. Built and run by scripts/fuzz.sh.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakBuilder.h"
#include "audio/decode/PeakStore.h"
#include "audio/decode/WavLayout.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFile() {
    static const std::string path = "/tmp/zendarc-fuzz-" + std::to_string(getpid()) + ".bin";
    return path;
}

void buildPeaks(const std::string& file, const audio::StreamInfo& info) {
    auto store = std::make_shared<audio::PeakStore>(info.channels);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    {
        audio::PeakBuilder builder(
            file, info, audio::estimateLength(info).frames, store, nullptr,
            [&](const audio::PeakResult&) {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_all();
            },
            2);
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    std::vector<audio::Peak> columns;
    store->columns(0, 1000.0, 64, columns);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& file = scratchFile();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    audio::readWavLayout(file);
    audio::readPcm16WavLayout(file);
    auto opened = audio::AudioDecoder::open(file);
    if (!opened)
        return 0;
    const std::unique_ptr<audio::AudioDecoder> decoder = std::move(*opened);
    std::int64_t frames = 0;
    for (audio::DecodedBlock block = decoder->read(); block.frames > 0; block = decoder->read())
        frames += static_cast<std::int64_t>(block.frames);
    decoder->setOutput({audio::SampleType::Int16, 44100, 2});
    if (decoder->seek(frames / 2)) {
        decoder->setEnd(frames / 2 + 5000);
        for (audio::DecodedBlock block = decoder->read(); block.frames > 0;
             block = decoder->read()) {
        }
    }
    buildPeaks(file, decoder->info());
    return 0;
}

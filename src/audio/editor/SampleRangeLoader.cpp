#include "audio/editor/SampleRangeLoader.h"

#include "audio/decode/AudioDecoder.h"
#include "files/FileNames.h"

SampleRangeLoader::SampleRangeLoader(const QString& file, std::int64_t start, std::int64_t end,
                                     Done done)
    : SampleRangeLoader(audio::fileSource(FileNames::toLocal(file)), start, end, std::move(done)) {}

SampleRangeLoader::SampleRangeLoader(audio::SourceOpener open, std::int64_t start, std::int64_t end,
                                     Done done) {
    thread_ = std::thread([this, open = std::move(open), start, end, done = std::move(done)] {
        std::vector<std::int16_t> samples;
        if (auto opened = open(&cancel_)) {
            const std::unique_ptr<audio::SampleSource> decoder = std::move(*opened);
            decoder->setOutput({audio::SampleType::Int16, 0, 0});
            if (decoder->seek(start, audio::SeekPrecision::Settled)) {
                decoder->setEnd(end);
                const auto channels = static_cast<std::size_t>(decoder->output().channels);
                for (audio::DecodedBlock block = decoder->read(); block.frames > 0;
                     block = decoder->read()) {
                    const auto* data = static_cast<const std::int16_t*>(block.data);
                    samples.insert(samples.end(), data, data + block.frames * channels);
                }
            }
            if (decoder->cancelled())
                samples.clear();
        }
        if (!cancel_)
            done(start, std::move(samples));
        finished_ = true;
    });
}

SampleRangeLoader::~SampleRangeLoader() {
    cancel_ = true;
    thread_.join();
}

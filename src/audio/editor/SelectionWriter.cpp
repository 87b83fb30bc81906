#include "audio/editor/SelectionWriter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PartDecoder.h"
#include "audio/decode/WavLayout.h"
#include "files/ReplacingFile.h"
#include "units/DurationText.h"
#include "units/Frames.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sndfile.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace audio {

namespace {

constexpr std::size_t WriteBytes = 64 * 1024;
constexpr std::size_t PieceBytes = 4 * 1024 * 1024;
constexpr unsigned MaxWorkers = 8;
constexpr off_t WritebackBytes = 8 << 20;

class SndfileWriter : public PcmFileWriter {
public:
    ~SndfileWriter() override {
        if (file_ != nullptr)
            sf_close(file_);
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool open(const std::filesystem::path& path, int sampleRate, int channels,
              std::int64_t frames) override {
        descriptor_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor_ < 0) {
            error_ = std::strerror(errno);
            return false;
        }
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = (audio::pcm16NeedsRf64(frames, channels) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                      SF_FORMAT_PCM_16;
        frameBytes_ = 2 * channels;
        file_ = sf_open_fd(descriptor_, SFM_WRITE, &info, SF_FALSE);
        if (file_ == nullptr) {
            error_ = sf_strerror(nullptr);
            return false;
        }
        return true;
    }
    bool write(const std::int16_t* interleaved, std::size_t frames) override {
        const auto count = static_cast<sf_count_t>(frames);
        if (sf_writef_short(file_, interleaved, count) != count) {
            error_ = sf_strerror(file_);
            return false;
        }
#if defined(__linux__)
        // Start writing back while decoding goes on, so the final sync has little left.
        written_ += static_cast<off_t>(frames) * frameBytes_;
        if (written_ - writebackStart_ >= WritebackBytes) {
            sync_file_range(descriptor_, writebackStart_, written_ - writebackStart_,
                            SYNC_FILE_RANGE_WRITE);
            writebackStart_ = written_;
        }
#endif
        return true;
    }
    // The header is rewritten on close; the data must be on the disk before the rename
    // makes it the target, and a disk that only reports a full state then is caught here.
    bool close() override {
        if (file_ == nullptr || descriptor_ < 0)
            return false;
        const int result = sf_close(file_);
        file_ = nullptr;
        bool ok = result == 0;
        if (!ok)
            error_ = sf_error_number(result);
        if (ok && ::fsync(descriptor_) != 0) {
            error_ = std::strerror(errno);
            ok = false;
        }
        if (::close(descriptor_) != 0 && ok) {
            error_ = std::strerror(errno);
            ok = false;
        }
        descriptor_ = -1;
        return ok;
    }
    std::string error() const override {
        return error_;
    }

private:
    int descriptor_ = -1;
    SNDFILE* file_ = nullptr;
    off_t frameBytes_ = 0;
    off_t written_ = 0; // sample bytes so far; the header's few bytes make no difference here
    off_t writebackStart_ = 0;
    std::string error_;
};

// Collects each part's samples while it decodes and hands the parts to the file in order,
// with at most window of them in memory: the decoders never wait for the disk, only for a
// free place in the window. Once a part falls short the file is lost: the parts after it
// only tell how far the stretch that could not be read goes, up to the first one that
// decodes whole.
class WavPartSink : public PartSink {
public:
    WavPartSink(PcmFileWriter& writer, const std::vector<FrameRange>& parts, int channels,
                std::size_t window)
        : writer_(writer), ranges_(parts), parts_(parts.size()),
          width_(static_cast<std::size_t>(channels)), window_(window) {}

    void begin(std::size_t part, const FrameRange& range) override {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return decided_ || part < written_ + window_; });
        }
        parts_[part].samples.reserve(static_cast<std::size_t>(range.end - range.start) * width_);
    }

    // Only the part's own thread touches its samples until it has ended.
    bool consume(std::size_t part, const DecodedBlock& block) override {
        if (decided_)
            return false;
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        auto& into = parts_[part].samples;
        into.insert(into.end(), samples, samples + block.frames * width_);
        return true;
    }

    void end(std::size_t part, const PartOutcome& outcome) override {
        std::lock_guard lock(mutex_);
        parts_[part].outcome = outcome;
        parts_[part].ended = true;
        changed_.notify_all();
    }

    // Writes the parts as they end, in order, until all are in or the outcome is decided.
    void writeAll() {
        const std::size_t perWrite = std::max<std::size_t>(WriteBytes / (2 * width_), 1);
        for (std::size_t index = 0; index < parts_.size() && !decided_; ++index) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return parts_[index].ended; });
            }
            Part& part = parts_[index];
            const FrameRange& range = ranges_[index];
            if (part.outcome.status != PartStatus::Complete) {
                // A damaged part may have skipped anywhere in it: none of it counts as read.
                if (unreadFrom_ < 0)
                    unreadFrom_ =
                        range.start +
                        (part.outcome.status == PartStatus::Failed ? 0 : part.outcome.delivered);
                unreadTo_ = range.end;
            } else if (unreadFrom_ >= 0) {
                decide();
            } else {
                const std::size_t frames = part.samples.size() / width_;
                for (std::size_t done = 0; done < frames && !writeFailed_; done += perWrite)
                    writeFailed_ = !writer_.write(part.samples.data() + done * width_,
                                                  std::min(perWrite, frames - done));
                if (writeFailed_)
                    decide();
                else
                    framesWritten_ += static_cast<std::int64_t>(frames);
            }
            part.samples = std::vector<std::int16_t>(); // frees the memory, where = {} keeps it
            std::lock_guard lock(mutex_);
            ++written_;
            changed_.notify_all();
        }
        decide();
    }

    std::int64_t framesWritten() const { return framesWritten_; }
    bool writeFailed() const { return writeFailed_; }
    // The stretch that could not be read; from is negative when all was.
    std::int64_t unreadFrom() const { return unreadFrom_; }
    std::int64_t unreadTo() const { return unreadTo_; }

private:
    struct Part {
        std::vector<std::int16_t> samples;
        PartOutcome outcome;
        bool ended = false;
    };

    // Nothing more goes into the file: the decoders stop at their next block.
    void decide() {
        std::lock_guard lock(mutex_);
        decided_ = true;
        changed_.notify_all();
    }

    PcmFileWriter& writer_;
    const std::vector<FrameRange>& ranges_;
    std::vector<Part> parts_;
    const std::size_t width_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t written_ = 0; // parts handed to the file
    std::atomic<bool> decided_{false};
    bool writeFailed_ = false;
    std::int64_t framesWritten_ = 0;
    std::int64_t unreadFrom_ = -1;
    std::int64_t unreadTo_ = -1;
};

std::string clockOf(std::int64_t frame, int sampleRate) {
    return units::clockText(sampleRate > 0 ? units::durationOfFrames(frame, sampleRate) : 0)
        .toStdString();
}

} // namespace

std::unique_ptr<PcmFileWriter> makeSndfileWriter() {
    return std::make_unique<SndfileWriter>();
}

SaveOutcome saveRange(const std::filesystem::path& source, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer, unsigned threads,
                      std::int64_t pieceFrames) {
    return saveRange(fileSource(source), start, end, target, writer, threads, pieceFrames);
}

SaveOutcome saveRange(const SourceOpener& open, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer, unsigned threads,
                      std::int64_t pieceFrames) {
    if (end <= start)
        return zendarc::Failure{
            "Er is niets geselecteerd: selecteer eerst een gedeelte van de opname.", {}};
    std::error_code fsError;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, fsError))
        return zendarc::Failure{"De map " + folder.string() + " bestaat niet.", folder.string()};
    auto opened = open(nullptr);
    if (!opened)
        return opened.failure();
    std::unique_ptr<SampleSource> probe = std::move(*opened);
    const int channels = probe->channels();
    const int sampleRate = probe->sampleRate();

    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    if (pieceFrames <= 0)
        pieceFrames = static_cast<std::int64_t>(
            std::max<std::size_t>(PieceBytes / frameBytes, static_cast<std::size_t>(sampleRate)));
    PartsRequest request;
    request.parts = splitRange(
        start, end,
        static_cast<unsigned>(std::min<std::int64_t>((end - start + pieceFrames - 1) / pieceFrames,
                                                     std::numeric_limits<unsigned>::max())),
        1);
    if (threads == 0)
        threads = availableCores();
    request.workers =
        static_cast<unsigned>(std::min<std::size_t>({threads, MaxWorkers, request.parts.size()}));
    request.output = {SampleType::Int16, 0, 0};

    ReplacingFile output(target);
    if (!output.open() || !writer.open(output.temporary(), sampleRate, channels, end - start)) {
        const std::string reason =
            writer.error().empty() ? output.errorCode().message() : writer.error();
        return zendarc::Failure{
            "Het bestand kan niet aangemaakt worden in " + folder.string() + ": " + reason, reason};
    }

    WavPartSink sink(writer, request.parts, channels, request.workers + 2);
    // Only the first source's opening can fail here, and that one is open already.
    std::thread decoding(
        [&] { static_cast<void>(decodeInParts(open, std::move(probe), request, sink)); });
    sink.writeAll();
    decoding.join();

    const std::string writeError = writer.error();
    const bool closed = writer.close();
    if (sink.unreadFrom() >= 0)
        return zendarc::Failure{"Het geselecteerde gedeelte is niet bewaard: de opname kon van " +
                                    clockOf(sink.unreadFrom(), sampleRate) + " tot " +
                                    clockOf(sink.unreadTo(), sampleRate) +
                                    " niet gelezen worden (beschadigd, ingekort of verwijderd?).",
                                target.string()};
    if (sink.writeFailed() || !closed) {
        const std::string reason = writer.error().empty() ? writeError : writer.error();
        return zendarc::Failure{"Het bestand kon niet volledig geschreven worden (schijf vol of "
                                "niet schrijfbaar?): " +
                                    reason,
                                reason};
    }
    if (!output.commit())
        return zendarc::Failure{"Het bestand kon niet onder zijn naam bewaard worden: " +
                                    output.errorCode().message(),
                                output.errorCode().message()};
    return sink.framesWritten();
}

} // namespace audio

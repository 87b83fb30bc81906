#include "clip/ClipExporter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/WavLayout.h"
#include "files/ReplacingFile.h"
#include "result/FailureLog.h"

#include <QFile>
#include <algorithm>
#include <sndfile.h>

namespace clip {

using timeline::Instant;
using timeline::TimelineEntry;

namespace {

constexpr std::size_t WriteBytes = 64 * 1024;

std::filesystem::path native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// The open WAV file on the temporary file's descriptor, written in checked pieces.
class WavSink {
public:
    WavSink(int descriptor, int rate, int channels, std::int64_t frames)
        : channels_(static_cast<std::size_t>(channels)) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = (audio::pcm16NeedsRf64(frames, channels) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                      SF_FORMAT_PCM_16;
        file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
        if (file_ == nullptr)
            error_ = QString::fromLocal8Bit(sf_strerror(nullptr));
    }
    ~WavSink() {
        if (file_ != nullptr)
            sf_close(file_);
    }
    WavSink(const WavSink&) = delete;
    WavSink& operator=(const WavSink&) = delete;

    bool opened() const { return file_ != nullptr; }
    QString error() const { return error_; }

    bool write(const std::int16_t* interleaved, std::size_t frames) {
        const std::size_t piece = std::max<std::size_t>(WriteBytes / (2 * channels_), 1);
        for (std::size_t done = 0; done < frames; done += piece) {
            const auto count = static_cast<sf_count_t>(std::min(piece, frames - done));
            if (sf_writef_short(file_, interleaved + done * channels_, count) != count) {
                error_ = QString::fromLocal8Bit(sf_strerror(file_));
                return false;
            }
        }
        return true;
    }
    bool writeSilence(std::int64_t frames) {
        if (silence_.empty())
            silence_.assign(WriteBytes / 2, 0);
        const auto piece = static_cast<std::int64_t>(silence_.size() / channels_);
        for (std::int64_t done = 0; done < frames; done += piece)
            if (!write(silence_.data(), static_cast<std::size_t>(std::min(piece, frames - done))))
                return false;
        return true;
    }
    // Writes the header's final sizes.
    bool close() {
        const int result = sf_close(file_);
        file_ = nullptr;
        if (result != 0)
            error_ = QString::fromLocal8Bit(sf_error_number(result));
        return result == 0;
    }

private:
    std::size_t channels_;
    SNDFILE* file_ = nullptr;
    std::vector<std::int16_t> silence_;
    QString error_;
};

ClipResult<WrittenClip> failed(ClipError error, const QString& message,
                               const QString& detail = {}) {
    return {zendarc::failure(message, detail), error};
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

ClipResult<WrittenClip> ClipExporter::write(const timeline::Timeline& range, const QString& target,
                                            const Progress& progress) const {
    WrittenClip outcome;
    outcome.target = target;
    outcome.from = range.from();
    outcome.to = range.to();
    if (!range.hasAudio())
        return failed(ClipError::NoAudio,
                      QStringLiteral("Er is geen opname in het gekozen tijdvak."));

    // The clip's format is known only once every source has been opened; each is opened
    // again when its turn comes, so a long clip does not hold every file open at once.
    for (const TimelineEntry& entry : range.entries()) {
        if (!entry.isAudio()) {
            outcome.gaps.push_back(entry);
            continue;
        }
        const auto decoder = audio::AudioDecoder::open(native(entry.path));
        if (!decoder)
            return failed(ClipError::SourceFailed,
                          entry.fileName + QStringLiteral(": ") +
                              zendarc::messageText(decoder.failure()),
                          zendarc::detailText(decoder.failure()));
        outcome.sampleRate = std::max(outcome.sampleRate, (*decoder)->info().sampleRate);
        outcome.channels = std::max(outcome.channels, (*decoder)->info().channels);
        outcome.sources.push_back({entry.path, entry.fileName, entry.start, entry.end,
                                   entry.firstFrame, entry.endFrame, entry.sampleRate});
    }
    if (format_.sampleRate > 0)
        outcome.sampleRate = format_.sampleRate;
    if (format_.channels > 0)
        outcome.channels = format_.channels;
    outcome.frames = timeline::framesIn(range.to() - range.from(), outcome.sampleRate);

    const std::filesystem::path file = native(target);
    std::error_code fsError;
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, fsError))
        return failed(ClipError::TargetNotWritable,
                      QStringLiteral("De map %1 bestaat niet.").arg(fromNative(folder)),
                      fromNative(folder) + QStringLiteral(": ") +
                          (fsError ? QString::fromStdString(fsError.message())
                                   : QStringLiteral("not a folder")));
    if (std::filesystem::is_directory(file, fsError))
        return failed(ClipError::TargetNotWritable,
                      QStringLiteral("%1 is een map, geen bestand.").arg(target),
                      target + QStringLiteral(": is a folder"));
    for (const ClipSource& source : outcome.sources)
        if (sameFile(file, native(source.path)))
            return failed(ClipError::TargetIsSource,
                          QStringLiteral("Het doel %1 is een van de opnames zelf; kies een "
                                         "andere naam.")
                              .arg(target),
                          target + QStringLiteral(": the same file as ") + source.path);

    ReplacingFile replacing(file);
    if (!replacing.open())
        return failed(ClipError::TargetNotWritable,
                      QStringLiteral("In de map %1 kan niet geschreven worden: %2")
                          .arg(fromNative(folder), replacing.error()),
                      fromNative(folder) + QStringLiteral(": creating a temporary file: ") +
                          replacing.error());
    WavSink sink(replacing.descriptor(), outcome.sampleRate, outcome.channels, outcome.frames);
    if (!sink.opened())
        return failed(ClipError::TargetNotWritable,
                      QStringLiteral("Het bestand kan niet aangemaakt worden: ") + sink.error(),
                      fromNative(replacing.temporary()) + QStringLiteral(": libsndfile: ") +
                          sink.error());

    const auto unwritable = [&](const QString& reason) {
        return failed(ClipError::TargetNotWritable,
                      QStringLiteral("Het bestand kon niet volledig geschreven worden (schijf "
                                     "vol of niet schrijfbaar?): ") +
                          reason,
                      target + QStringLiteral(": ") + reason);
    };
    const auto clipFrame = [&](Instant instant) {
        return timeline::framesIn(instant - range.from(), outcome.sampleRate);
    };
    std::int64_t written = 0;
    for (std::size_t i = 0; i < outcome.sources.size(); ++i) {
        const ClipSource& source = outcome.sources[i];
        const std::int64_t startFrame = clipFrame(source.start);
        const std::int64_t endFrame = clipFrame(source.end);
        if (!sink.writeSilence(startFrame - written))
            return unwritable(sink.error());
        written = std::max(written, startFrame);
        const auto opened = audio::AudioDecoder::open(native(source.path));
        if (!opened)
            return failed(ClipError::SourceFailed,
                          source.fileName + QStringLiteral(": ") +
                              zendarc::messageText(opened.failure()),
                          zendarc::detailText(opened.failure()));
        audio::AudioDecoder& decoder = **opened;
        decoder.setOutput({audio::SampleType::Int16, outcome.sampleRate, outcome.channels});
        if (!decoder.seek(source.firstFrame))
            return failed(ClipError::SourceFailed,
                          QStringLiteral("%1: het bestand kan niet tot de gevraagde plaats "
                                         "gelezen worden.")
                              .arg(source.fileName),
                          QStringLiteral("%1: seeking to frame %2 failed")
                              .arg(source.path)
                              .arg(source.firstFrame));
        decoder.setEnd(source.endFrame);
        for (audio::DecodedBlock block = decoder.read(); block.frames > 0 && written < endFrame;
             block = decoder.read()) {
            const auto take = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(block.frames), endFrame - written));
            if (!sink.write(static_cast<const std::int16_t*>(block.data), take))
                return unwritable(sink.error());
            written += static_cast<std::int64_t>(take);
            if (progress && !progress(written, outcome.frames))
                return failed(ClipError::Cancelled, QStringLiteral("Het opslaan werd afgebroken."),
                              target + QStringLiteral(": cancelled"));
        }
        if (written < endFrame) {
            outcome.missingFrames += endFrame - written;
            if (!sink.writeSilence(endFrame - written))
                return unwritable(sink.error());
            written = endFrame;
        }
    }
    if (!sink.writeSilence(outcome.frames - written) || !sink.close())
        return unwritable(sink.error());
    if (!replacing.commit())
        return unwritable(replacing.error());
    return {std::move(outcome)};
}

} // namespace clip

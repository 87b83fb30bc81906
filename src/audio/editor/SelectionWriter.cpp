#include "audio/editor/SelectionWriter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/write/RangeWriter.h"
#include "files/ReplacingFile.h"
#include "files/SystemReason.h"
#include "units/DurationText.h"
#include "units/Frames.h"

namespace audio {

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
    RangeOptions options;
    options.threads = threads;
    options.pieceFrames = pieceFrames;
    options.placeOf = [](std::int64_t frame, int sampleRate) {
        return units::clockText(sampleRate > 0 ? units::durationOfFrames(frame, sampleRate) : 0)
            .toStdString();
    };
    ReplacingFile output(target);
    const zendarc::Result<WrittenRange> written =
        writeRange(open, start, end, output, writer, options);
    if (!written)
        return written.failure();
    if (!output.commit())
        return zendarc::Failure{"Het bestand kon niet onder zijn naam bewaard worden: " +
                                    systemReason(output.errorCode()),
                                target.string() + ": " + output.errorCode().message(),
                                zendarc::FailureKind::WriteFailed};
    return written->frames;
}

} // namespace audio

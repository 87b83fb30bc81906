#include "audio/write/RangeWriter.h"

#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PartDecoder.h"
#include "audio/write/WavPartSink.h"
#include "files/SystemReason.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace audio {

namespace {

constexpr std::size_t PieceBytes = 4 * 1024 * 1024;
constexpr unsigned MaxWorkers = 8;

zendarc::Failure failed(std::string message, std::string detail, zendarc::FailureKind kind) {
    return {std::move(message), std::move(detail), kind};
}

} // namespace

zendarc::Result<WrittenRange> writeRange(const SourceOpener& open, std::int64_t start,
                                         std::int64_t end, ReplacingFile& staged,
                                         PcmFileWriter& writer, const RangeOptions& options) {
    using zendarc::FailureKind;
    const std::filesystem::path& target = staged.target();
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code fsError;
    if (!std::filesystem::is_directory(folder, fsError))
        return failed("De map " + folder.string() + " bestaat niet.",
                      folder.string() + ": not a folder", FailureKind::WriteFailed);
    auto opened = open(options.cancel);
    if (!opened)
        return zendarc::withKind(opened.failure(), FailureKind::SourceFailed);
    std::unique_ptr<SampleSource> probe = std::move(*opened);
    WrittenRange written;
    written.channels = probe->channels();
    written.sampleRate = probe->sampleRate();

    const std::size_t frameBytes = 2 * static_cast<std::size_t>(written.channels);
    std::int64_t pieceFrames = options.pieceFrames;
    if (pieceFrames <= 0)
        pieceFrames = static_cast<std::int64_t>(std::max<std::size_t>(
            PieceBytes / frameBytes, static_cast<std::size_t>(written.sampleRate)));
    PartsRequest request;
    request.parts = splitRange(
        start, end,
        static_cast<unsigned>(std::min<std::int64_t>((end - start + pieceFrames - 1) / pieceFrames,
                                                     std::numeric_limits<unsigned>::max())),
        1);
    const unsigned threads = options.threads == 0 ? availableCores() : options.threads;
    request.workers =
        static_cast<unsigned>(std::min<std::size_t>({threads, MaxWorkers, request.parts.size()}));
    request.output = {SampleType::Int16, 0, 0};
    request.cancel = options.cancel;

    if ((staged.descriptor() < 0 && !staged.open()) ||
        !writer.open(staged.temporary(), written.sampleRate, written.channels, end - start)) {
        const bool writerFailed = !writer.error().empty();
        const std::string reason = writerFailed ? writer.error() : systemReason(staged.errorCode());
        return failed("In de map " + folder.string() + " kan niet geschreven worden: " + reason,
                      folder.string() + ": creating a temporary file: " +
                          (writerFailed ? writer.systemError() : staged.errorCode().message()),
                      FailureKind::WriteFailed);
    }

    const std::int64_t total = end - start;
    WavPartSink sink(writer, request.parts, written.channels, request.workers + 2,
                     [&options, total](std::int64_t frames) {
                         if (options.progress)
                             options.progress(frames, total);
                     });
    // Only the first source's opening can fail here, and that one is open already.
    std::thread decoding(
        [&] { static_cast<void>(decodeInParts(open, std::move(probe), request, sink)); });
    sink.writeAll();
    decoding.join();

    const bool closed = writer.close();
    if (options.cancel != nullptr && options.cancel->load())
        return failed("Het schrijven werd afgebroken; er is niets bewaard.",
                      target.string() + ": cancelled", FailureKind::Cancelled);
    if (sink.unreadFrom() >= 0) {
        const auto place = [&options, &written](std::int64_t frame) {
            return options.placeOf ? options.placeOf(frame, written.sampleRate)
                                   : std::to_string(frame);
        };
        return failed(options.notWritten + ": de opname kon van " + place(sink.unreadFrom()) +
                          " tot " + place(sink.unreadTo()) +
                          " niet gelezen worden (beschadigd, ingekort of verwijderd?).",
                      target.string(), FailureKind::SourceFailed);
    }
    if (sink.writeFailed() || !closed) {
        return failed("Het bestand kon niet volledig geschreven worden: " + writer.error(),
                      target.string() + ": " + writer.systemError(), FailureKind::WriteFailed);
    }
    written.frames = sink.framesWritten();
    return written;
}

} // namespace audio

/*
 * Saves a range of a recording as a 16-bit WAV file, decoding in parallel and writing in order.
 * saveRange() splits the range into pieces, which pool threads decode with a decoder each, while
 * the calling thread waits for them by index and alone uses the writer. A window on the pieces
 * taken but not yet handled bounds the memory. A piece that comes up short makes the whole save
 * fail, with the unreadable stretch named in the message. The output is committed under its target
 * name only after the writer has closed without error.
 */
#include "audio/editor/SelectionWriter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/WavLayout.h"
#include "audio/editor/FormatText.h"
#include "files/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

// Owns both the descriptor and the libsndfile handle on it. The descriptor is kept separately
// because it must outlive sf_close(), so that the finished file can still be synced.
class SndfileWriter : public PcmFileWriter {
public:
    ~SndfileWriter() override {
        // Cleans up when close() was not reached. The handle goes first, as sf_close() still
        // writes through the descriptor.
        if (file_ != nullptr)
            sf_close(file_);
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool open(const std::filesystem::path& path, int sampleRate, int channels,
              std::int64_t frames) override {
        // Without O_CREAT the file must exist already, which is why saveRange() opens its output
        // before the writer.
        descriptor_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor_ < 0) {
            error_ = std::strerror(errno);
            return false;
        }
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        // The size fields of plain WAV have 32 bits, so the format is chosen beforehand from the
        // number of frames to come.
        info.format = (audio::pcm16NeedsRf64(frames, channels) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                      SF_FORMAT_PCM_16;
        frameBytes_ = 2 * channels;
        // SF_FALSE leaves the descriptor open when libsndfile closes its handle.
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
        // SYNC_FILE_RANGE_WRITE starts the transfer without waiting for it, once for every 8 MiB
        // or more gathered. Its result is not used: it only spreads the work, and fsync() in
        // close() is what decides.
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
        // The first error is the one reported: a failed sf_close() skips the sync, and a failing
        // ::close() does not replace an earlier message. The descriptor is closed in any case and
        // forgotten, so the destructor does not close it again.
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

// One stretch [start, end) of the selection. The bounds stay fixed once the pieces are made, so
// they are read without the lock; samples, ready and missingFrom pass from worker to writer under
// it.
struct Piece {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::vector<std::int16_t> samples;
    bool ready = false;
    // The first frame of the piece that was not delivered in place; end when all were.
    std::int64_t missingFrom = 0;
};

// Decodes one piece; every frame must come, in order and at its own position, or the
// piece records where it fell short.
void decodePiece(SampleSource* decoder, Piece& piece, int channels,
                 std::vector<std::int16_t>& samples) {
    const auto width = static_cast<std::size_t>(channels);
    std::int64_t delivered = 0;
    if (decoder != nullptr) {
        // Only damage that turns up during this piece counts; a decoder goes on to further pieces,
        // and what it met earlier must not condemn them.
        const bool damagedBefore = decoder->damaged();
        decoder->setOutput({SampleType::Int16, 0, 0});
        if (decoder->seek(piece.start)) {
            decoder->setEnd(piece.end);
            samples.reserve(static_cast<std::size_t>(piece.end - piece.start) * width);
            for (;;) {
                const DecodedBlock block = decoder->read();
                // In a piece starting at 1000 with 600 frames delivered, the next block must start
                // at 1600. Any other position means a gap or an overlap, and the piece stops
                // there.
                if (block.frames == 0 || block.sourceFrame != piece.start + delivered)
                    break;
                const auto* data = static_cast<const std::int16_t*>(block.data);
                samples.insert(samples.end(), data, data + block.frames * width);
                delivered += static_cast<std::int64_t>(block.frames);
            }
        }
        // A damaged stretch may have been skipped anywhere in the piece or its lead-in,
        // which shifts what follows: none of it can be trusted.
        if (decoder->damaged() && !damagedBefore)
            delivered = 0;
    }
    // A piece from 1000 to 2000 that got 600 frames is missing from 1600; without a decoder, or
    // after damage, it is missing from 1000. Samples already gathered may remain in that case, but
    // saveRange() does not write a piece that falls short.
    piece.missingFrom = delivered == piece.end - piece.start ? piece.end : piece.start + delivered;
}

std::string clockOf(std::int64_t frame, int sampleRate) {
    // For example, frame 66150 at 44100 Hz is 1500 ms, shown as 00:00:01.500.
    return clockText(sampleRate > 0 ? frame * 1000 / sampleRate : 0).toStdString();
}

} // namespace

std::unique_ptr<PcmFileWriter> makeSndfileWriter() {
    return std::make_unique<SndfileWriter>();
}

SaveOutcome saveRange(const std::filesystem::path& source, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer, unsigned threads,
                      std::int64_t pieceFrames) {
    const SourceOpener open = [&source](std::string& error, const std::atomic<bool>* cancel) {
        return std::unique_ptr<SampleSource>(AudioDecoder::open(source, error, cancel));
    };
    return saveRange(open, start, end, target, writer, threads, pieceFrames);
}

SaveOutcome saveRange(const SourceOpener& open, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer, unsigned threads,
                      std::int64_t pieceFrames) {
    SaveOutcome outcome;
    // Past this check there is always at least one piece to decode.
    if (end <= start) {
        outcome.error = "Er is niets geselecteerd: selecteer eerst een gedeelte van de opname.";
        return outcome;
    }
    std::error_code fsError;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, fsError)) {
        outcome.error = "De map " + folder.string() + " bestaat niet.";
        return outcome;
    }
    std::string error;
    std::unique_ptr<SampleSource> probe = open(error, nullptr);
    if (!probe) {
        outcome.error = error;
        return outcome;
    }
    const int channels = probe->channels();
    const int sampleRate = probe->sampleRate();

    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    // By default a piece holds 4 MiB, but at least one second: for 16-bit stereo 4194304 / 4 =
    // 1048576 frames, about 24 seconds at 44100 Hz.
    if (pieceFrames <= 0)
        pieceFrames = static_cast<std::int64_t>(
            std::max<std::size_t>(PieceBytes / frameBytes, static_cast<std::size_t>(sampleRate)));
    std::vector<Piece> pieces;
    // The last piece takes what remains: 2500000 frames in pieces of 1048576 end at 1048576,
    // 2097152 and 2500000. The vector does not grow after this, so the workers' references into it
    // stay valid.
    for (std::int64_t from = start; from < end; from += pieceFrames)
        pieces.push_back({from, std::min(end, from + pieceFrames), {}, false, 0});
    if (threads == 0)
        threads = availableCores();
    // Where exact samples need a decode from the start, one decoder goes through the
    // pieces in order instead.
    if (probe->exactSeekDecodesFromStart())
        threads = 1;
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>({threads, MaxWorkers, pieces.size()}));
    // With 4 workers at most 6 pieces are taken but not yet handled, about 24 MiB at 4 MiB each.
    // The two extra let workers go on while the calling thread writes.
    const std::size_t window = workers + 2;

    ReplacingFile output(target);
    if (!output.open() || !writer.open(output.temporary(), sampleRate, channels, end - start)) {
        const std::string reason =
            writer.error().empty() ? output.errorCode().message() : writer.error();
        outcome.error =
            "Het bestand kan niet aangemaakt worden in " + folder.string() + ": " + reason;
        return outcome;
    }

    std::mutex mutex;
    // Serves both directions: workers wait for room in the window, the calling thread for its next
    // piece. Hence notify_all, as notify_one could wake the wrong side.
    std::condition_variable changed;
    std::size_t nextPiece = 0;
    std::size_t writtenPieces = 0;
    std::atomic<bool> abort{false};
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&, w] {
            std::unique_ptr<SampleSource> decoder;
            // The first worker takes over the decoder that was opened to learn the format, which
            // saves opening the source again. That one was opened without a cancel flag, so abort
            // reaches it only between pieces.
            if (w == 0) {
                decoder = std::move(probe);
            } else {
                // The message can be dropped: with a null decoder decodePiece() marks the piece as
                // missing from its start, and the save fails on that.
                std::string ignored;
                decoder = open(ignored, &abort);
            }
            for (;;) {
                std::size_t index;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] {
                        return abort || nextPiece >= pieces.size() ||
                               nextPiece < writtenPieces + window;
                    });
                    if (abort || nextPiece >= pieces.size())
                        return;
                    index = nextPiece++;
                }
                // Each index is handed out once, so the decoding itself needs no lock; only the
                // handover below does.
                Piece& piece = pieces[index];
                std::vector<std::int16_t> samples;
                decodePiece(decoder.get(), piece, channels, samples);
                std::lock_guard lock(mutex);
                piece.samples = std::move(samples);
                piece.ready = true;
                changed.notify_all();
            }
        });
    }

    bool failed = false;
    // The stretch of the selection that could not be read; once one piece fails, the
    // pieces after it only tell how far the stretch goes.
    std::int64_t unreadFrom = -1;
    std::int64_t unreadTo = -1;
    const std::size_t framesPerWrite = std::max<std::size_t>(WriteBytes / frameBytes, 1);
    for (std::size_t index = 0; index < pieces.size() && !failed; ++index) {
        std::vector<std::int16_t> samples;
        std::int64_t missingFrom = 0;
        {
            std::unique_lock lock(mutex);
            // Waits for this very index, though later pieces may be ready sooner; that keeps the
            // file in order.
            changed.wait(lock, [&] { return pieces[index].ready; });
            samples = std::move(pieces[index].samples);
            missingFrom = pieces[index].missingFrom;
        }
        const Piece& piece = pieces[index];
        if (missingFrom < piece.end) {
            // The stretch starts at the first missing frame and grows by whole pieces until one is
            // complete. If piece 3 breaks off halfway, piece 4 fails and piece 5 is whole, it runs
            // from the middle of 3 to the end of 4.
            if (unreadFrom < 0)
                unreadFrom = missingFrom;
            unreadTo = piece.end;
        } else if (unreadFrom >= 0) {
            break;
        }
        // After a gap nothing more is written: the file will not be kept, and the remaining pieces
        // only measure the stretch.
        if (unreadFrom < 0) {
            const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
            // Written in portions of 64 KiB, 16384 frames for 16-bit stereo, so a write error ends
            // the loop without pushing the rest of the piece through.
            for (std::size_t done = 0; done < frames && !failed; done += framesPerWrite) {
                const std::size_t count = std::min(framesPerWrite, frames - done);
                failed = !writer.write(samples.data() + done * static_cast<std::size_t>(channels),
                                       count);
            }
            outcome.frames += static_cast<std::int64_t>(frames);
        }
        std::lock_guard lock(mutex);
        // Counted for unreadable pieces too, otherwise the window would not move and the workers
        // would wait for ever.
        ++writtenPieces;
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so a worker cannot miss it between testing its condition and going
        // to sleep. After a break or a write error, workers may still be waiting for room.
        abort = true;
        changed.notify_all();
    }
    // The workers refer to local variables of this function, so they have to end before any of the
    // returns below.
    for (std::thread& thread : pool)
        thread.join();

    // Kept from before close(), as a fallback in case the writer has no message left afterwards.
    const std::string writeError = writer.error();
    const bool closed = writer.close();
    if (unreadFrom >= 0) {
        // Pieces before the gap were already counted; a failed save reports no frames.
        outcome.frames = 0;
        outcome.error = "Het geselecteerde gedeelte is niet bewaard: de opname kon van " +
                        clockOf(unreadFrom, sampleRate) + " tot " + clockOf(unreadTo, sampleRate) +
                        " niet gelezen worden (beschadigd, ingekort of verwijderd?).";
        return outcome;
    }
    if (failed || !closed) {
        outcome.frames = 0;
        const std::string reason = writer.error().empty() ? writeError : writer.error();
        outcome.error = "Het bestand kon niet volledig geschreven worden (schijf vol of niet "
                        "schrijfbaar?): " +
                        reason;
        return outcome;
    }
    // Comes after a successful close(), so with SndfileWriter the data has been synced before the
    // file gets its name.
    if (!output.commit()) {
        outcome.frames = 0;
        outcome.error =
            "Het bestand kon niet onder zijn naam bewaard worden: " + output.errorCode().message();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace audio

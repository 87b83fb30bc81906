#include "burn/AudioVerifier.h"

#include "units/CdUnits.h"
#include "units/DurationText.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace audioverify {

namespace {

using units::cd::FrameBytes;
using units::cd::FramesPerSector;
using units::cd::SectorBytes;

constexpr std::int64_t ChunkFrames = units::cd::SampleRate; // a second
constexpr int ProbesPerTrack = 4;
// Shifts tried over the whole session when no probe settles the read offset.
constexpr std::size_t MaxCandidates = 3;

enum class ReadOutcome { Ok, Error };

// Frames [first, first + count) of the disc, as far as the reader reaches; frames outside
// [0, end) are left out and `covered` says which part came back.
struct Span {
    QByteArray bytes;
    std::int64_t firstFrame = 0; // disc frame of bytes[0]
};

// Rounds the range outward to whole sectors, then cuts the wanted frames out. For first 600 and
// count 100 it reads sector 1 and returns 400 bytes from byte 48 of it. The range is clipped to
// the disc without an error, so a caller that needs all of it must compare the size of bytes.
ReadOutcome readFrames(SectorReader& reader, std::int64_t first, std::int64_t count, Span* span) {
    const std::int64_t endFrame = reader.endSector() * FramesPerSector;
    const std::int64_t from = std::max<std::int64_t>(0, first);
    const std::int64_t to = std::min(endFrame, first + count);
    span->firstFrame = from;
    span->bytes.clear();
    if (to <= from)
        return ReadOutcome::Ok;
    const std::int64_t firstSector = from / FramesPerSector;
    // Exclusive end, rounded up so that a partly used last sector is read too.
    const std::int64_t lastSector = (to + FramesPerSector - 1) / FramesPerSector;
    QByteArray sectors;
    if (!reader.read(firstSector, static_cast<int>(lastSector - firstSector), &sectors) ||
        sectors.size() != (lastSector - firstSector) * SectorBytes)
        return ReadOutcome::Error;
    span->bytes =
        sectors.mid((from - firstSector * FramesPerSector) * FrameBytes, (to - from) * FrameBytes);
    return ReadOutcome::Ok;
}

QString faultText(int track, const QString& what) {
    return QStringLiteral("CD-controle mislukt: track %1 %2").arg(track).arg(what);
}

// Finds the first non-zero byte and divides down to its frame: byte 10 lies in frame 2. Audio of
// zeros alone gives nullopt.
std::optional<std::int64_t> firstSoundingFrame(const QByteArray& audio) {
    for (qsizetype i = 0; i < audio.size(); ++i)
        if (audio[i] != '\0')
            return i / FrameBytes;
    return std::nullopt;
}

// The shifts in the window, nearest first, at which `probe` (written at disc frame `at`)
// lies.
std::vector<int> shiftsOf(const QByteArray& probe, const Span& window, std::int64_t at) {
    std::vector<int> shifts;
    for (int step = 0; step <= 2 * MaxOffsetFrames; ++step) {
        const int candidate = step % 2 == 0 ? step / 2 : -(step + 1) / 2;
        const std::int64_t pos = (at + candidate - window.firstFrame) * FrameBytes;
        if (pos >= 0 && pos + probe.size() <= window.bytes.size() &&
            std::memcmp(window.bytes.constData() + pos, probe.constData(),
                        static_cast<std::size_t>(probe.size())) == 0)
            shifts.push_back(candidate);
    }
    return shifts;
}

// The audio written for one track, read from its file a piece at a time: a full CD's
// audio held at once would take the better part of a gigabyte.
struct Written {
    std::unique_ptr<QFile> file;
    std::int64_t frames = 0; // as far as the file reaches, no further than the track
};

// Frames [first, first + count) of the written audio, all of them or false.
bool readWritten(const Written& written, std::int64_t first, std::int64_t count,
                 QByteArray* bytes) {
    if (!written.file->seek(first * FrameBytes))
        return false;
    *bytes = written.file->read(count * FrameBytes);
    return bytes->size() == count * FrameBytes;
}

Result unreadableWritten(int track) {
    Result result;
    result.track = track;
    result.text = QStringLiteral("CD niet gecontroleerd: de geschreven audio van track "
                                 "%1 is niet meer te lezen.")
                      .arg(track);
    return result;
}

// The session compared with what was written, read with `offset`.
Result compareSession(const std::vector<Track>& tracks, const std::vector<Written>& expected,
                      SectorReader& reader, int offset) {
    Result result;
    result.offsetFrames = offset;
    const std::int64_t endFrame = reader.endSector() * FramesPerSector;

    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const std::int64_t frames = expected[i].frames;
        const std::int64_t trackStart = tracks[i].startSector * FramesPerSector + offset;
        // Where the track's own sectors end, and the next audio begins: a track written at
        // once is followed by run-out blocks that need not read as audio, and a pause.
        const std::int64_t dataEnd =
            (tracks[i].startSector + units::cd::sectorsForFrames(frames)) * FramesPerSector;
        const std::int64_t nextAudio =
            i + 1 < tracks.size() ? tracks[i + 1].startSector * FramesPerSector : endFrame;
        const bool runsOn = dataEnd >= nextAudio && i + 1 < tracks.size();
        // Frames the offset moves off the disc, or past the track's own sectors where
        // other audio does not follow at once, are not compared.
        const std::int64_t readableEnd = runsOn ? endFrame : std::min(dataEnd, endFrame);
        const std::int64_t skipStart = std::max<std::int64_t>(0, -trackStart);
        const std::int64_t reachable =
            std::clamp<std::int64_t>(readableEnd - trackStart, 0, frames);
        if (frames < tracks[i].frames || reachable < frames - (runsOn ? 0 : std::max(0, offset))) {
            result.verdict = Result::Verdict::Differs;
            result.track = number;
            result.text = faultText(
                number, QStringLiteral("is te kort: de schijf houdt op bij %1 in de track.")
                            .arg(positionText(std::max<std::int64_t>(0, reachable))));
            return result;
        }
        for (std::int64_t at = skipStart; at < reachable; at += ChunkFrames) {
            const std::int64_t count = std::min(ChunkFrames, reachable - at);
            Span span;
            if (readFrames(reader, trackStart + at, count, &span) == ReadOutcome::Error ||
                span.bytes.size() != count * FrameBytes) {
                result.verdict = Result::Verdict::NotChecked;
                result.track = number;
                result.text = QStringLiteral("CD niet gecontroleerd: leesfout in track %1 bij %2.")
                                  .arg(number)
                                  .arg(positionText(at));
                return result;
            }
            QByteArray written;
            if (!readWritten(expected[i], at, count, &written))
                return unreadableWritten(number);
            const char* want = written.constData();
            if (std::memcmp(span.bytes.constData(), want,
                            static_cast<std::size_t>(count * FrameBytes)) != 0) {
                qsizetype byte = 0;
                while (span.bytes[byte] == want[byte])
                    ++byte;
                result.verdict = Result::Verdict::Differs;
                result.track = number;
                result.text = faultText(number, QStringLiteral("wijkt af vanaf %1 in de track.")
                                                    .arg(positionText(at + byte / FrameBytes)));
                return result;
            }
        }
    }
    result.verdict = Result::Verdict::Match;
    result.text =
        tracks.size() == 1
            ? QStringLiteral("CD gecontroleerd: de track komt overeen")
            : QStringLiteral("CD gecontroleerd: alle %1 tracks komen overeen").arg(tracks.size());
    return result;
}

} // namespace

QString positionText(std::int64_t frames) {
    return units::minutesMillisecondsText(units::durationOfFrames(frames, units::cd::SampleRate));
}

Result verify(const std::vector<Track>& tracks, SectorReader& reader) {
    Result result;
    std::vector<Written> expected(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        expected[i].file = std::make_unique<QFile>(tracks[i].expectedFile);
        if (!expected[i].file->open(QIODevice::ReadOnly))
            return unreadableWritten(static_cast<int>(i + 1));
        expected[i].frames =
            std::min<std::int64_t>(expected[i].file->size() / FrameBytes, tracks[i].frames);
    }

    // The read offset: the one shift at which a sector of sounding audio turns up. Audio
    // that repeats itself (a steady tone, a generated signal) lies at several shifts, so a
    // probe settles it only where its shift is the only one in the search; else the next
    // probe is tried, a few spread over each track, keeping the shifts all of them allow.
    int offset = 0;
    int lostTrack = 0;
    bool probed = false;
    bool found = false;
    std::vector<int> candidates;
    const std::int64_t endFrame = reader.endSector() * FramesPerSector;
    for (std::size_t i = 0; i < tracks.size() && !found; ++i) {
        const std::int64_t frames = expected[i].frames;
        const std::int64_t trackFrame = tracks[i].startSector * FramesPerSector;
        // Probes whose search stays on the track's own sectors and on the disc.
        const std::int64_t firstProbe = MaxOffsetFrames;
        const std::int64_t lastProbe =
            std::min(frames, endFrame - trackFrame) - FramesPerSector - MaxOffsetFrames;
        if (lastProbe < firstProbe)
            continue;
        for (int k = 0; k < ProbesPerTrack && !found; ++k) {
            const std::int64_t probeStart =
                firstProbe + (lastProbe - firstProbe) * k / (ProbesPerTrack - 1);
            QByteArray probe;
            if (!readWritten(expected[i], probeStart, FramesPerSector, &probe))
                return unreadableWritten(static_cast<int>(i + 1));
            if (!firstSoundingFrame(probe))
                continue;
            const std::int64_t at = trackFrame + probeStart;
            Span window;
            if (readFrames(reader, at - MaxOffsetFrames, FramesPerSector + 2 * MaxOffsetFrames,
                           &window) == ReadOutcome::Error) {
                result.track = static_cast<int>(i + 1);
                result.text =
                    QStringLiteral("CD niet gecontroleerd: leesfout in track %1.").arg(i + 1);
                return result;
            }
            const std::vector<int> shifts = shiftsOf(probe, window, at);
            if (shifts.size() == 1) {
                offset = shifts.front();
                found = true;
            } else if (shifts.empty()) {
                lostTrack = lostTrack == 0 ? static_cast<int>(i + 1) : lostTrack;
            } else if (!probed) {
                candidates = shifts;
            } else {
                std::erase_if(candidates, [&shifts](int shift) {
                    return std::find(shifts.begin(), shifts.end(), shift) == shifts.end();
                });
            }
            probed = probed || !shifts.empty();
        }
    }
    if (found)
        return compareSession(tracks, expected, reader, offset);
    if (lostTrack != 0) {
        result.track = lostTrack;
        result.text = QStringLiteral("CD niet gecontroleerd: de audio van track %1 staat niet "
                                     "binnen %2 samples van zijn plaats; de schrijver leest "
                                     "verder verschoven dan de controle zoekt, of de CD wijkt af.")
                          .arg(lostTrack)
                          .arg(MaxOffsetFrames);
        return result;
    }
    if (!probed)
        return compareSession(tracks, expected, reader, 0);
    // Audio that repeats itself throughout: the disc holds what was written if it reads so
    // at one of the shifts every probe allows, the nearest first.
    for (std::size_t c = 0; c < std::min(candidates.size(), MaxCandidates); ++c) {
        Result tried = compareSession(tracks, expected, reader, candidates[c]);
        if (tried.verdict != Result::Verdict::Differs)
            return tried;
    }
    result.text = QStringLiteral("CD niet gecontroleerd: de audio herhaalt zich, zodat de "
                                 "leesverschuiving van de schrijver niet te bepalen is.");
    return result;
}

} // namespace audioverify

// Reads a written session back and compares each track, sample for sample, with the audio
// that was sent for it. A drive may read audio shifted by a constant number of samples (its
// read offset), so the shift is searched first, a few thousand samples either way, as audio
// CD rippers do; a shift counts only when it is the only one at which a probe of the audio
// lies. The samples a shift moves past either end of the session, or onto the run-out of a
// track written at once, are not compared. A read error, or a shift not found, makes the
// check "not checked", never a match or a difference.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace audioverify {

inline constexpr int MaxOffsetFrames = 2940; // five sectors either way

struct Track {
    QString expectedFile;         // the raw CD-DA that was written: frames * 4 bytes
    std::int64_t frames = 0;      // stereo frames of the track
    std::int64_t startSector = 0; // where the track's audio starts, in the reader's sectors
};

// The written session as the drive reads it.
class SectorReader {
public:
    virtual ~SectorReader() = default;
    // Sectors [0, endSector()) can be read; the session's tracks lie in that range.
    virtual std::int64_t endSector() const = 0;
    // `count` sectors of 2352 bytes from `sector`, all within range; false on a read error.
    virtual bool read(std::int64_t sector, int count, QByteArray* data) = 0;
};

struct Result {
    enum class Verdict { Match, Differs, NotChecked };
    Verdict verdict = Verdict::NotChecked;
    int track = 0;        // 1-based place in the session of the track at fault; 0 none
    int offsetFrames = 0; // the read offset found: disc frame = written frame + offset
    QString text;         // for the user
};

Result verify(const std::vector<Track>& tracks, SectorReader& reader);

// "m:ss.mmm" of a frame position in a track.
QString positionText(std::int64_t frames);

} // namespace audioverify

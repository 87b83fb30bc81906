// How libburn's states, codes and counters turn into what CdWriter reports. Plain
// functions, table-tested; the backend itself is LibburnWriter.
#pragma once

#include <QString>
#include <cstdint>
#include <libburn/libburn.h>
#include <vector>

namespace libburnmap {

struct OperationState {
    int operation = 0;
    int phase = 0;
    bool operator==(const OperationState&) const = default;
};
struct TrackProgress {
    int track = 0; // 0-based, as burn_progress.track
    int tracks = 0;
    int sector = 0; // within the track
    int sectors = 0;
};

// CurrentOperation and WritePhase for a polled drive state. Closing a track is phase 3 of
// operation 11; closing the session is operation 12. In Session-At-Once the lead-out is
// written while the state stays WRITING, so the end of the last track counts as closing.
OperationState operationFor(burn::burn_drive_status status, bool erasing, bool sessionAtOnce,
                            const TrackProgress& progress);

// DiscMediaType for an MMC profile number; -1 for profiles the codes do not name.
int mediaTypeForProfile(int profile);
int presenceFor(burn::burn_disc_status status);
int statusFor(burn::burn_disc_status status);
// The dye guess cdrecord makes from the ATIP lead-in frame: a frame digit 0..4 means the
// long strategy of cyanine and azo dyes, 5..9 phthalocyanine; rewritable discs have none.
// A heuristic, not a reading of the disc.
int dyeFromLeadInFrame(int frame, bool erasable);

int speedFactorForKbps(int kilobytesPerSecond);
int kbpsForSpeedFactor(int factor);

// WrittenBlocks across tracks from libburn's per-track counters, which start again at
// each track and drop to 0 at the end: the last values seen are kept.
class WriteCounter {
public:
    explicit WriteCounter(std::vector<std::int64_t> trackSectors = {});
    void update(int track, int sector);
    std::int64_t written() const { return written_; }
    std::int64_t total() const;

private:
    std::vector<std::int64_t> trackSectors_;
    std::int64_t written_ = 0;
};

int bufferUsagePercent(unsigned capacity, unsigned available);

// A Dutch text for a libburn message: known codes get their own sentence, others the
// English text after a Dutch lead; an operating-system error number adds its reason.
QString dutchMessage(int code, const QString& englishText, int osErrno);
// What stops a write when libburn's precheck refuses it, from its English reasons: a test
// write the drive and disc cannot simulate, a write mode they cannot do (`mode` names it),
// else the reasons themselves after a Dutch lead.
QString precheckRefusalText(const QString& reasons, const QString& mode);
// The device named in quotes in a libburn "Failed to open device '...'" message.
QString quotedDevice(const QString& text);

} // namespace libburnmap

#include "burn/LibburnMapping.h"

#include "burn/api/CdWriter.h"
#include "files/SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numeric>

namespace libburnmap {

using namespace burn;

OperationState operationFor(burn_drive_status status, bool erasing, bool sessionAtOnce,
                            const TrackProgress& progress) {
    switch (status) {
    case BURN_DRIVE_IDLE:
        return {CdWriter::OperationIdle, CdWriter::PhaseAnalysing};
    case BURN_DRIVE_ERASING:
    case BURN_DRIVE_FORMATTING:
        return {CdWriter::OperationErasing, CdWriter::PhaseAnalysing};
    case BURN_DRIVE_SPAWNING:
    case BURN_DRIVE_GRABBING:
        // Both an erase and a write pass through these states, so here the caller's flag decides
        // between them.
        if (erasing)
            return {CdWriter::OperationErasing, CdWriter::PhaseAnalysing};
        return {CdWriter::OperationWritingTracks, CdWriter::PhaseWriting};
    case BURN_DRIVE_CLOSING_TRACK:
        return {CdWriter::OperationWritingTracks, CdWriter::PhaseClosing};
    case BURN_DRIVE_CLOSING_SESSION:
    case BURN_DRIVE_WRITING_LEADOUT:
        return {CdWriter::OperationClosing, CdWriter::PhaseClosing};
    case BURN_DRIVE_WRITING:
    case BURN_DRIVE_WRITING_SYNC:
    case BURN_DRIVE_WRITING_PREGAP:
    case BURN_DRIVE_WRITING_LEADIN:
    case BURN_DRIVE_READING:
    case BURN_DRIVE_READING_SYNC:
        break;
    }
    // The last of 12 tracks has index 11; once its sector count reaches its total, the phase
    // becomes closing. The test for sectors above 0 keeps a counter of 0 out of 0 from passing as
    // finished.
    if (sessionAtOnce && progress.tracks > 0 && progress.track == progress.tracks - 1 &&
        progress.sectors > 0 && progress.sector >= progress.sectors)
        return {CdWriter::OperationWritingTracks, CdWriter::PhaseClosing};
    return {CdWriter::OperationWritingTracks, CdWriter::PhaseWriting};
}

int mediaTypeForProfile(int profile) {
    // The three profiles that readDisc() treats as CD, 0x08 to 0x0a, become 0 to 2.
    switch (profile) {
    case 0x08:
        return 0;
    case 0x09:
        return 1;
    case 0x0a:
        return 2;
    case 0x10:
        return 3;
    case 0x1b:
        return 4;
    case 0x1a:
        return 5;
    case 0x11:
    case 0x15:
    case 0x16:
        return 6;
    case 0x13:
    case 0x14:
        return 7;
    case 0x12:
        return 8;
    case 0x2b:
        return 9;
    default:
        return -1;
    }
}

int presenceFor(burn_disc_status status) {
    switch (status) {
    case BURN_DISC_EMPTY:
        return 0;
    case BURN_DISC_BLANK:
    case BURN_DISC_APPENDABLE:
    case BURN_DISC_FULL:
        return 1;
    // A disc that never became ready lands here too, so 2 means neither empty nor readable.
    default:
        return 2;
    }
}

int statusFor(burn_disc_status status) {
    switch (status) {
    case BURN_DISC_BLANK:
        return 0;
    case BURN_DISC_APPENDABLE:
        return 1;
    case BURN_DISC_FULL:
        return 2;
    // readDisc() uses the same 3 for a drive without a readable disc.
    default:
        return 3;
    }
}

int dyeFromLeadInFrame(int frame, bool erasable) {
    if (erasable)
        return 0;
    // Frame 23 ends in 3 and gives 1; frame 27 ends in 7 and gives 2.
    return frame % 10 < 5 ? 1 : 2;
}

int speedFactorForKbps(int kilobytesPerSecond) {
    // Single speed is 44100 samples of 4 bytes a second, or 176.4 kB/s. A drive that reports 1411
    // kB/s comes out at 7.999, so rounding to the nearest makes it 8.
    return static_cast<int>(std::lround(kilobytesPerSecond / 176.4));
}

int kbpsForSpeedFactor(int factor) {
    // Rounding up turns factor 8, 1411.2, into 1412. The small subtraction keeps a whole product,
    // such as 882 for factor 5, from becoming 883 through floating-point error.
    return static_cast<int>(std::ceil(factor * 176.4 - 1e-9));
}

WriteCounter::WriteCounter(std::vector<std::int64_t> trackSectors)
    : trackSectors_(std::move(trackSectors)) {}

void WriteCounter::update(int track, int sector) {
    // An index outside the track list is ignored, and the count stays as it was.
    if (track < 0 || track >= static_cast<int>(trackSectors_.size()))
        return;
    const auto index = static_cast<std::size_t>(track);
    const std::int64_t before = std::accumulate(
        trackSectors_.begin(), trackSectors_.begin() + static_cast<std::ptrdiff_t>(index),
        std::int64_t{0});
    // The sectors of the earlier tracks plus the position in this one: with tracks of 1000 and
    // 2000 sectors, sector 500 of the second gives 1500. Clamping keeps a counter that runs past
    // its track out of the next track's share.
    const std::int64_t now = before + std::clamp<std::int64_t>(sector, 0, trackSectors_[index]);
    // If libburn's counter then falls back to 0, the sum would be 1000; the maximum keeps 1500, so
    // progress never runs backwards.
    written_ = std::max(written_, now);
}

std::int64_t WriteCounter::total() const {
    return std::accumulate(trackSectors_.begin(), trackSectors_.end(), std::int64_t{0});
}

int bufferUsagePercent(unsigned capacity, unsigned available) {
    // The second test also prevents the unsigned subtraction below from wrapping round to a huge
    // value.
    if (capacity == 0 || available > capacity)
        return 0;
    // Multiplying in 64 bits avoids overflow with large buffers. A capacity of 2000000 with 500000
    // free gives 75.
    return static_cast<int>((static_cast<std::uint64_t>(capacity - available) * 100) / capacity);
}

QString dutchMessage(int code, const QString& englishText, int osErrno) {
    QString text;
    switch (code) {
    case 0x00020001:
    case 0x00020008:
        text = QStringLiteral("Het station is bezet door een ander programma.");
        break;
    case 0x00020003:
    case 0x00020005:
    case 0x0002000e:
        text = QStringLiteral("Het station kon niet geopend worden.");
        break;
    case 0x00020102:
        text = QStringLiteral("Het station is nog bezig met een andere opdracht.");
        break;
    case 0x0002010b:
        text = QStringLiteral("Het schrijven is mislukt.");
        break;
    case 0x0002010c:
    case 0x0002011d:
        text = QStringLiteral("Het station meldt een fout bij het schrijven.");
        break;
    case 0x0002011e:
    case 0x0002013a:
        text = QStringLiteral("De schijf in het station is niet geschikt.");
        break;
    case 0x0002012b:
    case 0x00020139:
        text = QStringLiteral("Het station kan deze schrijfopdracht met deze schijf niet "
                              "uitvoeren (schrijfmodus of schijf niet geschikt).");
        break;
    case 0x0002012d:
        text = QStringLiteral("De tracks passen niet meer op de schijf.");
        break;
    case 0x0002012f:
        text = QStringLiteral("Session-At-Once kan alleen een volledige sessie in één keer "
                              "schrijven.");
        break;
    case 0x00020130:
        text = QStringLiteral("Het station of de schijf kan nu niet gewist worden.");
        break;
    case 0x0002013e:
        text = QStringLiteral("Het station wachtte te lang op vrije bufferruimte.");
        break;
    case 0x00020180:
        text = QStringLiteral("Een track leverde te weinig audio; de rest werd met stilte "
                              "aangevuld.");
        break;
    default:
        text = QStringLiteral("Het CD-station meldt: %1").arg(englishText.trimmed());
        break;
    }
    if (osErrno != 0)
        text += QStringLiteral(" (%1)").arg(systemReasonText(osErrno));
    return text;
}

QString precheckRefusalText(const QString& reasons, const QString& mode) {
    // The reasons of burn_write_opts_auto_write_type, which the precheck runs on the type
    // set: the simulation check comes last, after the write mode passed its own checks.
    if (reasons.contains(QLatin1String("simulation of write job not supported")))
        return QStringLiteral("De schrijver kan geen schrijftest uitvoeren; er is niets "
                              "geschreven.");
    static const char* const modeReasons[] = {"no SAO offered", "no TAO offered",
                                              "works only on blank media",
                                              "drive dislikes block type", "prohibited by non-cd"};
    for (const char* each : modeReasons)
        if (reasons.contains(QLatin1String(each), Qt::CaseInsensitive))
            return QStringLiteral("De schrijver kan niet schrijven in de gekozen schrijfwijze "
                                  "(%1); er is niets geschreven.")
                .arg(mode);
    return QStringLiteral("De schrijver weigert deze opdracht: %1").arg(reasons);
}

QString quotedDevice(const QString& text) {
    // Takes the text between the first two quotes, so "Failed to open device '/dev/sr0'" gives
    // /dev/sr0. A missing quote gives an empty string, which ScanDrives skips.
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    if (open < 0)
        return {};
    const qsizetype close = text.indexOf(QLatin1Char('\''), open + 1);
    if (close < 0)
        return {};
    return text.mid(open + 1, close - open - 1);
}

} // namespace libburnmap

// A stretch cut into CD tracks on the clock: where the pieces begin and end (on and off the
// boundaries, across an hour, on the days summer time starts and ends, in a zone whose
// offset is not a whole hour), and the names of their files by the recorder's rule.
#include "clip/ClockTracks.h"

#include "clip/ClipFixtures.h"
#include "timeline/ClockText.h"

#include <gtest/gtest.h>

using namespace timeline;

namespace {

QString piecesText(const std::vector<clip::ClockPiece>& pieces, const LocalClock& clock) {
    QStringList texts;
    for (const clip::ClockPiece& piece : pieces)
        texts << timeText(piece.start, clock) + offsetText(piece.start, clock) + u'-' +
                     timeText(piece.end, clock) + offsetText(piece.end, clock);
    return texts.join(QStringLiteral(" "));
}

TEST(ClockPieces, startOnTheClockWithShorterPiecesAtTheEnds) {
    const struct {
        const char* zone;
        const char* from;
        const char* to;
        int minutes;
        const char* expected;
    } rows[] = {
        {"Europe/Amsterdam", "17-12-2026 08:00", "17-12-2026 08:30", 10,
         "08:00:00.000+01:00-08:10:00.000+01:00 08:10:00.000+01:00-08:20:00.000+01:00 "
         "08:20:00.000+01:00-08:30:00.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:03", "17-12-2026 08:31", 10,
         "08:03:00.000+01:00-08:10:00.000+01:00 08:10:00.000+01:00-08:20:00.000+01:00 "
         "08:20:00.000+01:00-08:30:00.000+01:00 08:30:00.000+01:00-08:31:00.000+01:00"},
        // Across the hour, in 15-minute tracks.
        {"Europe/Amsterdam", "17-12-2026 08:40", "17-12-2026 09:20", 15,
         "08:40:00.000+01:00-08:45:00.000+01:00 08:45:00.000+01:00-09:00:00.000+01:00 "
         "09:00:00.000+01:00-09:15:00.000+01:00 09:15:00.000+01:00-09:20:00.000+01:00"},
        // Within one track; without a split the whole range is one piece.
        {"Europe/Amsterdam", "17-12-2026 08:01", "17-12-2026 08:04", 5,
         "08:01:00.000+01:00-08:04:00.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:03", "17-12-2026 09:31", 0,
         "08:03:00.000+01:00-09:31:00.000+01:00"},
        // Ends shorter than a CD track may be are joined to their neighbour.
        {"Europe/Amsterdam", "17-12-2026 08:09:58", "17-12-2026 08:20:03", 10,
         "08:09:58.000+01:00-08:20:03.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:09:58", "17-12-2026 08:30:03", 10,
         "08:09:58.000+01:00-08:20:00.000+01:00 08:20:00.000+01:00-08:30:03.000+01:00"},
        // A start within a CD sector goes back to the sector's start (1/75 s).
        {"Europe/Amsterdam", "17-12-2026 08:04:30.020", "17-12-2026 08:05:30", 5,
         "08:04:30.013+01:00-08:05:00.000+01:00 08:05:00.000+01:00-08:05:30.000+01:00"},
        // Summer time starts: 02:00 is 03:00, and the tracks go on from there.
        {"Europe/Amsterdam", "29-03-2026 01:50", "29-03-2026 03:10", 10,
         "01:50:00.000+01:00-03:00:00.000+02:00 03:00:00.000+02:00-03:10:00.000+02:00"},
        // Summer time ends: the hour from 02:00 comes twice, with tracks each time.
        {"Europe/Amsterdam", "25-10-2026 02:50", "25-10-2026 02:10+01:00", 10,
         "02:50:00.000+02:00-02:00:00.000+01:00 02:00:00.000+01:00-02:10:00.000+01:00"},
        // Half an hour ahead of a whole hour: the tracks follow the local clock.
        {"Asia/Kolkata", "17-12-2026 08:05", "17-12-2026 08:25", 10,
         "08:05:00.000+05:30-08:10:00.000+05:30 08:10:00.000+05:30-08:20:00.000+05:30 "
         "08:20:00.000+05:30-08:25:00.000+05:30"},
    };
    for (const auto& row : rows) {
        const LocalClock clock{QTimeZone(row.zone)};
        const Instant from = parseMoment(QString::fromLatin1(row.from), clock)->instant;
        const Instant to = parseMoment(QString::fromLatin1(row.to), clock)->instant;
        EXPECT_EQ(
            piecesText(clip::clockPieces(from, to, row.minutes * 60 * NanosPerSecond, clock), clock)
                .toStdString(),
            row.expected)
            << row.from << " - " << row.to << " per " << row.minutes;
    }
}

TEST(ClockPieces, namesFollowTheRecordersRule) {
    const auto at = [](const char* text) {
        return *parseDateTime(QString::fromLatin1(text), Amsterdam);
    };
    EXPECT_EQ(clip::clockTrackName(at("17-12-2026 08:10"), Amsterdam),
              QStringLiteral("171220260810.wav"));
    EXPECT_EQ(clip::clockTrackName(at("04-03-2026 23:04:30.5"), Amsterdam),
              QStringLiteral("04032026230430.wav"));
}

} // namespace

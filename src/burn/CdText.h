// The CD-TEXT of a write in Session- or Disc-At-Once: the disc's title (the station's name
// and the date) and performer (the station), and a title per track. A recording's title is
// its date and clock range, "17-12-2026 08:00-09:00"; any other file's its base name.
// Texts are ISO-8859-1, one byte a character: what that set lacks becomes "?", and a title
// is shortened by whole characters so that every title of the disc fits in one CD-TEXT block.
#pragma once

#include "timeline/LocalClock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace cdtext {

// The longest title written, in characters (also what CUE readers take).
inline constexpr int MaxTitleChars = 80;
// Text bytes of one CD-TEXT block: 253 packs of 12 bytes, less the three size packs.
inline constexpr int BlockTextBytes = 250 * 12;

struct DiscText {
    QString title;
    QString performer;
    QStringList trackTitles;
};

// At most maxChars characters of ISO-8859-1: composed first (so "e" and an accent become
// one character), control characters as blanks, the rest of Unicode as "?".
QString latin1Text(const QString& text, int maxChars);
// The title of one track of `frames` stereo frames at 44.1 kHz from file `path`, its clock
// range on `clock`: "HH:mm", or "HH:mm:ss" for a start or an end (to the nearest second)
// that is not on a whole minute, "08:00-08:01:30". A time the clock shows twice (when summer time
// ends) carries the zone's abbreviation, "25-10-2026 02:50 CEST-02:00 CET"; the name's offset from
// UTC after its clock time (ddmm20yyhhmm+0100.wav) tells which of the two a start is, else the
// first.
QString trackTitle(const QString& path, std::int64_t frames, const timeline::LocalClock& clock);
// The same on the system's clock.
QString trackTitle(const QString& path, std::int64_t frames);
// The whole disc's text; the date of the disc title is that of the first recording, else
// `writeDate`. A disc of a set says which it is after the date, "(schijf 1 van 2)". A title
// that must be shortened loses the end of the station's name; the date and the disc's
// number stay whole.
DiscText discText(const QString& station, const QStringList& files,
                  const std::vector<std::int64_t>& frames, const QDate& writeDate,
                  int discInSet = 0, int discsInSet = 0);
// A text as a quoted CUE string that cdrdao, libcue and bchunk all read: a double quote
// becomes "'" and a backslash "/".
QString cueQuoted(const QString& text);

} // namespace cdtext

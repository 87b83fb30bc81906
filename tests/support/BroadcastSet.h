// A small archive for the search by sound: a few recordings of broadcast-like programme
// (MP3, by the recorder's naming rule) in which a spot was aired once as it was made and
// once after each change of BroadcastChanges, at known places, and the spot itself as a
// WAV to search with.
#pragma once

#include "support/BroadcastChanges.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace synth {

struct Airing {
    Change change;
    QString fileName;     // the recording it sounds in
    double offsetSeconds; // where the spot's start lies in that recording
};

struct BroadcastSet {
    QString clip; // the spot, 16-bit WAV
    double clipSeconds = 0;
    std::vector<Airing> airings;
    QStringList recordings; // every recording made, airings or not

    // Fills folder (which must exist) with hours 10 and 11 of day, each minutes long, and an
    // hour 12 without the spot; the clip goes to clipPath. work holds ffmpeg's files.
    static std::optional<BroadcastSet> make(const QString& folder, const QString& clipPath,
                                            const QString& work, const QDate& day,
                                            double minutes = 2.5, double spotSeconds = 12);

    // The spot in a recording of programme of that length, at offset, encoded as MP3.
    static bool makeRecording(const QString& path, const QString& work, double seconds,
                              std::uint64_t seed, const std::vector<std::pair<Aired, double>>& in);
};

} // namespace synth

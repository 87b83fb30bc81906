// Finding a clip (a spot, a jingle, a song) in the archive by its sound, for the window and
// the command line alike. The clip is an audio file or a stretch of the archive's clock; it
// is fingerprinted, and its landmarks are looked up in the fingerprints the archive index
// keeps of every recording of the days searched. A recording whose fingerprint is missing
// or stale (the file changed after it was indexed) is read again first, with progress; one
// that cannot be read is named as not searched.
//
// A hit's score is the number of the clip's landmarks found in the recording at one and the
// same time offset: unrelated audio agrees on a handful at most, whatever the clip's length,
// while a clip that sounds there agrees on dozens (about 15 a second of clip, fewer after
// noise or heavy compression). Hits are reported as they are found, recording by recording,
// and once more in the summary, in clock order.
#pragma once

#include "fingerprint/LandmarkMatcher.h"
#include "operations/JobControl.h"
#include "result/Result.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace operations {

// The score a hit needs unless the caller asks otherwise.
inline constexpr int DefaultMinimumScore = fingerprint::DefaultMinimumScore;

// What is looked for: the whole sound of an audio file, or, when audioFile is empty, the
// stretch [from, to) of the clock as the recordings folder holds it.
struct ClipSource {
    QString audioFile;
    timeline::Instant from = 0;
    timeline::Instant to = 0;

    static ClipSource ofFile(const QString& path) { return {path, 0, 0}; }
    static ClipSource ofClock(timeline::Instant from, timeline::Instant to) {
        return {QString(), from, to};
    }
    bool fromArchive() const { return audioFile.isEmpty(); }
};

struct FindRequest {
    QString recordingsFolder;
    // Where the archive index keeps its database (the program's cache folder for it).
    QString indexCacheFolder;
    ClipSource clip;
    // The local days searched, both included.
    QDate firstDay;
    QDate lastDay;
    int minimumScore = DefaultMinimumScore;
};

// A hit is the stretch of the clip that sounds in the archive: from the first to the last of
// its landmarks found there, or from the clip's start and to its end when those lie within a
// second of them. An airing cut short, or one that left out the clip's beginning, is as long
// as what aired of it.
struct FoundClip {
    QDate date;                    // the local date at the start
    timeline::Instant start = 0;   // where the aired part of the clip starts on the clock
    timeline::Duration length = 0; // how long it sounds there
    QString fileName;              // the recording the start lies in, without folder
    timeline::Duration offset = 0; // where in that recording the aired part starts
    int score = 0;
    // Where the clip's first sample lies on the clock, to within a few milliseconds: start
    // itself when the clip aired from its beginning, else before start by the part left out.
    timeline::Instant clipStart = 0;
};

struct NotSearched {
    QString fileName;
    QString reason; // Dutch
};

struct FindSummary {
    // The clip as it was fingerprinted.
    timeline::Duration clipLength = 0;
    // The SHA-256 of the clip's file, or, for a stretch of the clock, of its decoded
    // samples (16-bit little-endian, interleaved, at the rate of its first recording).
    QString clipSha256;
    std::vector<FoundClip> hits; // in clock order
    int recordingsSearched = 0;
    std::vector<NotSearched> notSearched;
};

class FindClip {
public:
    using HitReport = std::function<void(const FoundClip&)>;

    FindClip(timeline::DurationSource& durations, timeline::LocalClock clock);

    // Fails with NoAudio when the clip holds no sound to look for (too short, silent, not
    // audio), with BadRequest for a day range that runs backwards, and when the recordings
    // folder cannot be read. A cancel fails with Cancelled. hit runs on the calling thread.
    zendarc::Result<FindSummary> run(const FindRequest& request, const HitReport& hit,
                                     JobControl& control) const;

private:
    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
};

} // namespace operations

#include "operations/FindClip.h"

#include "clip/RecordingPlace.h"
#include "fingerprint/ClipPrints.h"
#include "index/IndexStore.h"
#include "index/IndexUpdater.h"
#include "index/RecordingAnalyser.h"
#include "operations/ClipSamples.h"
#include "recordings/RecordingName.h"
#include "result/FailureLog.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

namespace operations {

namespace {

using zendarc::FailureKind;

struct Recording {
    QString name;
    QString path;
    recordings::RecordingHour hour;
};

// The recordings of the days, in the order of their hours.
std::vector<Recording> recordingsOf(const QString& folder, const QDate& first, const QDate& last) {
    std::vector<Recording> found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto named = recordings::parse(name);
        if (!named || named->date < first || named->date > last)
            continue;
        found.push_back({name, dir.filePath(name), named->recordingHour()});
    }
    std::sort(found.begin(), found.end(), [](const Recording& a, const Recording& b) {
        if (a.hour.date != b.hour.date)
            return a.hour.date < b.hour.date;
        if (a.hour.hour != b.hour.hour)
            return a.hour.hour < b.hour.hour;
        return a.name < b.name;
    });
    return found;
}

zendarc::Failure cancelled() {
    return zendarc::withKind(zendarc::failure(QStringLiteral("Het zoeken is afgebroken.")),
                             FailureKind::Cancelled);
}

unsigned readingThreads() {
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

// The hits of one recording wait for those of the next: a clip that sounds across the end
// of a file is found in both, and only the better of the two is the airing.
class HitMerger {
public:
    HitMerger(timeline::Duration clipLength, const FindClip::HitReport& report)
        : closeness_(std::max<timeline::Duration>(clipLength / 2, timeline::NanosPerSecond)),
          report_(report) {}

    void addRecording(std::vector<FoundClip> hits) {
        std::vector<FoundClip> kept;
        for (FoundClip& hit : hits) {
            const auto same =
                std::find_if(waiting_.begin(), waiting_.end(), [&](const FoundClip& w) {
                    return std::llabs(w.clipStart - hit.clipStart) < closeness_;
                });
            if (same == waiting_.end())
                kept.push_back(std::move(hit));
            else
                *same = joined(*same, hit);
        }
        flush();
        waiting_ = std::move(kept);
    }

    std::vector<FoundClip> finish() {
        flush();
        std::sort(all_.begin(), all_.end(),
                  [](const FoundClip& a, const FoundClip& b) { return a.start < b.start; });
        return std::move(all_);
    }

private:
    // One airing found in two recordings: each holds the part of it that it recorded.
    static FoundClip joined(const FoundClip& first, const FoundClip& second) {
        const FoundClip& earlier = first.start <= second.start ? first : second;
        FoundClip airing = first.score >= second.score ? first : second;
        const timeline::Instant end =
            std::max(first.start + first.length, second.start + second.length);
        airing.date = earlier.date;
        airing.start = earlier.start;
        airing.fileName = earlier.fileName;
        airing.offset = earlier.offset;
        airing.length = end - earlier.start;
        return airing;
    }

    void flush() {
        std::sort(waiting_.begin(), waiting_.end(),
                  [](const FoundClip& a, const FoundClip& b) { return a.start < b.start; });
        for (const FoundClip& hit : waiting_) {
            if (report_)
                report_(hit);
            all_.push_back(hit);
        }
        waiting_.clear();
    }

    timeline::Duration closeness_;
    const FindClip::HitReport& report_;
    std::vector<FoundClip> waiting_;
    std::vector<FoundClip> all_;
};

// The stretch of the clip that a match found, from the clip's start: to the clip's start and
// end when the landmarks found reach near them, since the first and last landmarks lie where
// the clip's first and last peaks happen to be.
std::pair<timeline::Duration, timeline::Duration> airedPart(const fingerprint::Match& match,
                                                            timeline::Duration clipLength) {
    const auto at = [&](double seconds) {
        return std::clamp<timeline::Duration>(std::llround(seconds * 1e9), 0, clipLength);
    };
    const timeline::Duration from = match.fromStart ? 0 : at(match.firstSeconds);
    const timeline::Duration to = match.toEnd ? clipLength : at(match.lastSeconds);
    return {from, std::max(from, to)};
}

} // namespace

FindClip::FindClip(timeline::DurationSource& durations, timeline::LocalClock clock)
    : durations_(durations), clock_(std::move(clock)) {}

zendarc::Result<FindSummary> FindClip::run(const FindRequest& request, const HitReport& hit,
                                           JobControl& control) const {
    if (!request.firstDay.isValid() || !request.lastDay.isValid() ||
        request.firstDay > request.lastDay)
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("De eerste dag van het zoeken ligt na de laatste.")),
            FailureKind::BadRequest);
    const QDir folder(request.recordingsFolder);
    if (!folder.exists() || !folder.isReadable())
        return zendarc::failure(QStringLiteral("De opnamemap (%1) is niet te lezen.")
                                    .arg(QDir::toNativeSeparators(request.recordingsFolder)),
                                request.recordingsFolder +
                                    QStringLiteral(": not found or not readable"));

    control.setTask(QStringLiteral("Fragment lezen"));
    const zendarc::Result<ClipSamples> clip =
        readClip(request.clip, request.recordingsFolder, durations_, clock_, control.cancelFlag());
    if (!clip)
        return clip.failure();
    const fingerprint::ClipPrints prints(clip->interleaved.data(),
                                         static_cast<std::size_t>(clip->frames()), clip->sampleRate,
                                         clip->channels);
    if (prints.empty())
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("Het fragment bevat geen geluid om naar te zoeken "
                                            "(het is stil of korter dan een seconde).")),
            FailureKind::NoAudio);

    FindSummary summary;
    summary.clipLength = clip->length();
    summary.clipSha256 = clip->sha256;
    const std::vector<Recording> recordings =
        recordingsOf(request.recordingsFolder, request.firstDay, request.lastDay);
    IndexStore store(request.indexCacheFolder, request.recordingsFolder);
    const bool stored = store.open();
    HitMerger merger(summary.clipLength, hit);
    control.setTask(QStringLiteral("Zoeken"));
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        if (control.cancelled())
            return cancelled();
        control.setProgress(static_cast<std::int64_t>(i),
                            static_cast<std::int64_t>(recordings.size()));
        const Recording& recording = recordings[i];
        const FileStamp stamp = stampOf(recording.path);
        if (stamp.size < 0)
            continue; // gone, or no regular file
        std::optional<QByteArray> bytes;
        if (stored)
            bytes = store.fingerprint(recording.name, stamp);
        if (!bytes) {
            // Not indexed yet, or changed since: read now, and keep it for the next search.
            control.setTask(QStringLiteral("Opname %1 lezen").arg(recording.name));
            Analysis analysis =
                analyseRecording(recording.path, readingThreads(), control.cancelFlag());
            if (analysis.cancelled || control.cancelled())
                return cancelled();
            control.setTask(QStringLiteral("Zoeken"));
            if (!analysis.entry.openable) {
                summary.notSearched.push_back(
                    {recording.name, QStringLiteral("het bestand is niet als geluid te lezen")});
                continue;
            }
            if (stored && stampOf(recording.path) == stamp) {
                analysis.entry.fileName = recording.name;
                analysis.entry.hour = recording.hour;
                analysis.entry.stamp = stamp;
                store.put(analysis.entry, analysis.peaks, analysis.fingerprint);
            }
            bytes = std::move(analysis.fingerprint);
        }
        const auto print = fingerprint::Fingerprint::deserialize(
            reinterpret_cast<const std::uint8_t*>(bytes->constData()),
            static_cast<std::size_t>(bytes->size()));
        if (!print) {
            summary.notSearched.push_back(
                {recording.name, QStringLiteral("zijn vingerafdruk is beschadigd")});
            continue;
        }
        ++summary.recordingsSearched;
        std::vector<FoundClip> found;
        const std::vector<fingerprint::Match> matches = prints.findIn(*print, request.minimumScore);
        std::optional<clip::RecordingPlace> place;
        if (!matches.empty())
            place = clip::placeOfRecording(recording.path, durations_, clock_);
        for (const fingerprint::Match& match : matches) {
            if (!place)
                break;
            const auto [from, to] = airedPart(match, summary.clipLength);
            const auto clipOffset =
                static_cast<timeline::Duration>(std::llround(match.offsetSeconds * 1e9));
            const timeline::Duration offset = clipOffset + from;
            const timeline::Instant start = place->start + offset;
            found.push_back({clock_.toLocal(start).date(), start, to - from, recording.name, offset,
                             match.score, place->start + clipOffset});
        }
        if (!matches.empty() && !place)
            summary.notSearched.push_back(
                {recording.name, QStringLiteral("zijn plaats op de klok is niet te bepalen")});
        merger.addRecording(std::move(found));
    }
    summary.hits = merger.finish();
    control.setProgress(100);
    return summary;
}

} // namespace operations

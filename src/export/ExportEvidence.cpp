#include "export/ExportEvidence.h"

#include "clip/ProgramVersion.h"

#include <QFileInfo>

zendarc::Result<clip::WrittenEvidence> writeStretchEvidence(const SavedStretch& stretch,
                                                            const EvidenceSettings& settings,
                                                            const timeline::LocalClock& clock) {
    const clip::RecordingPlace& place = stretch.place;
    clip::WrittenClip saved;
    saved.target = stretch.target;
    saved.from = place.instantOf(stretch.firstFrame);
    saved.to = place.instantOf(stretch.endFrame);
    saved.sampleRate = place.sampleRate;
    saved.channels = stretch.channels;
    saved.frames = stretch.endFrame - stretch.firstFrame;
    saved.sources.push_back({stretch.source, QFileInfo(stretch.source).fileName(), saved.from,
                             saved.to, stretch.firstFrame, stretch.endFrame, place.sampleRate});

    clip::EvidenceRequest request;
    request.station = settings.station ? settings.station() : QString();
    request.requestedFrom = place.instantOf(stretch.askedFirst);
    request.requestedTo = place.instantOf(stretch.askedEnd);
    request.preroll = request.requestedFrom - saved.from;
    request.postroll = saved.to - request.requestedTo;
    request.exportedAt = settings.now ? settings.now() : QDateTime::currentDateTime();
    request.user = clip::currentUser();
    request.host = clip::currentHost();
    request.version = clip::programVersion();
    return clip::writeEvidence(request, saved, clock);
}

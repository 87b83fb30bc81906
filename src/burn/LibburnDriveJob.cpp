#include "burn/LibburnDriveJob.h"

#include "burn/BurnErrors.h"

using namespace burn;

// Runs on the drive thread. Every setting the drive refuses stops the job before it writes:
// libburn would otherwise go on with its default for that setting.
void LibburnDriveJob::start(const LibburnWritePlan& plan) {
    // Raw writing needs libburn's force option, and with it libburn no longer checks that
    // drive and disc can do a test write: one they cannot do would write for real.
    if (plan.raw96 && plan.simulate) {
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De schrijver kan geen schrijftest uitvoeren bij raw schrijven "
                              "(methode 1); er is niets geschreven."));
        return;
    }
    grab = std::make_unique<LibburnGrab>(api, plan.address, plan.keepLocked);
    if (!grab->drive()) {
        refuse(burnerror::DriveAccess, driveAccessText(plan.address));
        return;
    }
    // Raw writing needs the drive's real CD write modes, not the defaults of the scan.
    if (plan.raw96)
        api.driveProbeCdWriteModes(grab->info());
    burn_drive* d = grab->drive();
    disc = api.discCreate();
    session = api.sessionCreate();
    api.discAddSession(disc, session);
    bool sourcesOk = true;
    for (const QByteArray& cache : plan.cacheFiles) {
        burn_track* track = api.trackCreate();
        tracks.push_back(track);
        api.trackDefineAudio(track);
        sourcesOk = api.trackSetFileSource(track, cache) && sourcesOk;
        api.sessionAddTrack(session, track);
    }
    if (plan.text && !setCdText(*plan.text)) {
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De CD-TEXT kon niet klaargezet worden; er is niets geschreven."));
        return;
    }
    if (!sourcesOk) {
        refuse(burnerror::CacheFile,
               QStringLiteral("De tijdelijke audio kon niet gelezen worden; er is niets "
                              "geschreven."));
        return;
    }
    options = api.writeOptsNew(d);
    const bool typeSet =
        plan.raw96           ? api.setWriteType(options, BURN_WRITE_RAW, BURN_BLOCK_RAW96R) == 1
        : plan.sessionAtOnce ? api.setWriteType(options, BURN_WRITE_SAO, BURN_BLOCK_SAO) == 1
                             : api.setWriteType(options, BURN_WRITE_TAO, BURN_BLOCK_MODE1) == 1;
    const QString mode = plan.raw96           ? QStringLiteral("raw (methode 1)")
                         : plan.sessionAtOnce ? QStringLiteral("Session-At-Once")
                                              : QStringLiteral("Track-At-Once");
    if (!typeSet) {
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De schrijver kan niet schrijven in de gekozen schrijfwijze "
                              "(%1); er is niets geschreven.")
                   .arg(mode));
        return;
    }
    if (plan.raw96)
        api.setForce(options, 1);
    if (api.setSimulate(options, plan.simulate ? 1 : 0) != 1) {
        refuse(burnerror::ModeNotSupported,
               plan.simulate
                   ? QStringLiteral("De schrijver kan geen schrijftest uitvoeren; er is niets "
                                    "geschreven.")
                   : QStringLiteral("De schrijver weigert echt te schrijven."));
        return;
    }
    api.setMulti(options, plan.multi);
    if (plan.underrunProof)
        api.setUnderrunProof(options, 1);
    api.setPerformOpc(options, plan.performOpc);
    api.driveSetSpeed(d, 0, plan.speedKbps);
    QString reasons;
    // libburn takes Session-At-Once and a test write in its setters and refuses what the
    // drive and disc cannot do only here, in English.
    if (api.precheckWrite(options, disc, &reasons) <= 0) {
        refuse(burnerror::ModeNotSupported, libburnmap::precheckRefusalText(reasons, mode));
        return;
    }
    if (aborted)
        return;
    api.discWrite(options, disc);
    started = true;
}

// After an abort the library owns nothing that may be freed here: the grab forgets its pointers
// first, so that its destructor makes no library call. Clearing the fields at the end makes a
// second finish() on the same job do nothing, which happens when burnFinished() and then endBurn()
// both finish it.
void LibburnDriveJob::finish() {
    if (libraryGone) {
        if (grab)
            grab->abandon();
    } else {
        if (options)
            api.writeOptsFree(options);
        for (burn_track* track : tracks)
            api.trackFree(track);
        if (session)
            api.sessionFree(session);
        if (disc)
            api.discFree(disc);
    }
    options = nullptr;
    tracks.clear();
    session = nullptr;
    disc = nullptr;
    // The grab's destructor releases the drive, after the structures that were written from it are
    // gone.
    grab.reset();
}

bool LibburnDriveJob::setCdText(const cdtext::DiscText& text) {
    constexpr int Iso8859_1 = 0x00;
    constexpr int Dutch = 0x1d;
    // Each call below is made whatever the earlier ones gave, and set stays true only if they all
    // succeeded.
    bool set = api.sessionSetCdtextLanguage(session, Iso8859_1, Dutch) > 0;
    set = api.sessionSetCdtext(session, "TITLE", text.title.toLatin1()) > 0 && set;
    if (!text.performer.isEmpty())
        set = api.sessionSetCdtext(session, "PERFORMER", text.performer.toLatin1()) > 0 && set;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // value() gives an empty title when the list is shorter than the number of tracks, so no
        // index runs past its end.
        const QString title = text.trackTitles.value(static_cast<qsizetype>(i));
        set = api.trackSetCdtext(tracks[i], "TITLE", title.toLatin1()) > 0 && set;
        if (!text.performer.isEmpty())
            set = api.trackSetCdtext(tracks[i], "PERFORMER", QByteArray()) > 0 && set;
    }
    return set;
}

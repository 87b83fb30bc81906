// A write or an erase on a libburn drive, from the grab of the drive to its release: the
// disc structure libburn writes from, the write options, and what the check afterwards
// compares with.
#pragma once

#include "burn/AudioVerifier.h"
#include "burn/CdText.h"
#include "burn/LibburnApi.h"
#include "burn/LibburnGrab.h"
#include "burn/LibburnMapping.h"
#include "burn/LibburnReadBack.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What a write asks of the drive, fixed when the tracks are cached.
struct LibburnWritePlan {
    QString address;
    bool keepLocked = false;
    QList<QByteArray> cacheFiles;
    std::optional<cdtext::DiscText> text;
    bool raw96 = false;
    bool sessionAtOnce = false;
    bool simulate = false;
    int multi = 1;
    bool underrunProof = false;
    int performOpc = 1;
    int speedKbps = 0; // 0: the drive's fastest
};

// A write or erase from its grab to its release. The drive thread builds and starts it;
// afterwards only the user-interface thread touches it, until the writer hands it
// back to the drive thread to finish.
struct LibburnDriveJob {
    explicit LibburnDriveJob(LibburnApi& library) : api(library) {}
    LibburnApi& api;
    std::unique_ptr<LibburnGrab> grab;
    burn::burn_disc* disc = nullptr;
    burn::burn_session* session = nullptr;
    std::vector<burn::burn_track*> tracks;
    burn::burn_write_opts* options = nullptr;
    libburnmap::WriteCounter counter;
    bool sessionAtOnce = false;
    bool erase = false;
    std::atomic<bool> aborted{false};
    bool started = false;
    bool libraryGone = false;
    // Why the start refused to write, when it did.
    std::int32_t refusal = 0;
    QString refusalText;
    // Reading back after the write: the drive, and what each track should hold.
    bool verify = false;
    QString address;
    bool keepLocked = false;
    std::vector<audioverify::Track> expected;
    // The check under way: set by the user-interface thread before it is posted; the
    // drive thread moves the percentage and leaves the outcome.
    bool checking = false;
    std::atomic<int> checkPercent{0};
    audioverify::Result checkResult;

    // Runs on the drive thread once the write is finished and the drive released; a cancel
    // stops it at its next read.
    void readBack() {
        checkResult =
            LibburnReadBack(api, address, keepLocked, aborted, checkPercent).verify(expected);
    }

    void start(const LibburnWritePlan& plan);
    // Frees the disc structure (only once the drive is idle) and releases the drive. After
    // libburn's abort the drive may not have come to rest: its thread may still read the
    // disc structure, which is left alone then (the program is ending).
    void finish();
    void refuse(std::int32_t code, const QString& text) {
        refusal = code;
        refusalText = text;
    }
    // ISO-8859-1 texts in Dutch; a disc performer gets an empty one on every track.
    bool setCdText(const cdtext::DiscText& text);
};

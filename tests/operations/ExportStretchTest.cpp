// The export operation that both front ends run: the table of targets it refuses before
// anything is written, the clip and its proof put in place together (and an old proof taken
// away), a cancel that leaves nothing, what a killed run left swept; and the whole-file copy
// with the same rules.
#include "operations/ExportStretch.h"

#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "operations/CopyRecording.h"
#include "timeline/ClockText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace timeline;
using operations::ClockStretch;
using operations::ExportRequest;
using operations::ExportStretch;
using operations::JobControl;
using zendarc::FailureKind;

namespace {

Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList hiddenParts(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".zendarc-*")}, QDir::Files | QDir::Hidden);
}

class ExportOperation : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("opnames")));
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
        recording_ = fixtures_.writeWav(QStringLiteral("opnames/0403202608.wav"), 8000, 1, 20, 1);
    }

    QString recordings() const { return fixtures_.path(QStringLiteral("opnames")); }
    QString out(const QString& name) const { return fixtures_.path(QStringLiteral("uit/") + name); }

    zendarc::Result<operations::ExportedStretch> exportTo(const QString& target, bool evidence,
                                                          JobControl& control) {
        clip::DecoderDurationSource durations;
        ExportRequest request{target, recordings(), std::nullopt};
        if (evidence)
            request.evidence = operations::evidenceFacts(QStringLiteral("Radio Zuid"),
                                                         QDateTime::currentDateTime());
        return ExportStretch(durations, Amsterdam)
            .run(request, ClockStretch{at("04-03-2026 08:00:02"), at("04-03-2026 08:00:05"), 0, 0},
                 control);
    }
    zendarc::Result<operations::ExportedStretch> exportTo(const QString& target, bool evidence) {
        JobControl control;
        return exportTo(target, evidence, control);
    }

    ClipFixtures fixtures_;
    QString recording_;
};

TEST_F(ExportOperation, RefusesEveryTargetItMayNotWriteBeforeAnythingIsWritten) {
    const QString pipe = out(QStringLiteral("pijp.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(out(QStringLiteral("bewijs.txt"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(fixtures_.folder()).mkpath(QStringLiteral("uit/map.wav")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), out(QStringLiteral("null.wav"))));
    ASSERT_TRUE(QFile::link(recordings(), fixtures_.path(QStringLiteral("koppeling"))));
    ASSERT_TRUE(QDir(recordings()).mkdir(QStringLiteral("archief")));
    const QByteArray recordingBytes = contents(recording_);
    const struct {
        const char* situation;
        QString target;
        bool evidence;
    } rows[] = {
        {"the recording itself", recording_, false},
        {"a new name in the recordings folder", recordings() + QStringLiteral("/nieuw.wav"), false},
        {"a folder below the recordings", recordings() + QStringLiteral("/archief/nieuw.wav"),
         false},
        {"through a link to the recordings folder",
         fixtures_.path(QStringLiteral("koppeling/nieuw.wav")), false},
        {"a pipe", pipe, false},
        {"a folder", out(QStringLiteral("map.wav")), false},
        {"a link to a device", out(QStringLiteral("null.wav")), false},
        // The clip's own name is free, but its proof would replace a pipe.
        {"a proof that would land on a pipe", out(QStringLiteral("bewijs.wav")), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        const auto outcome = exportTo(row.target, row.evidence);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.failure().kind, FailureKind::Refused);
        EXPECT_TRUE(QString::fromStdString(outcome.message()).endsWith(u"er is niets geschreven."))
            << outcome.message();
    }
    EXPECT_EQ(contents(recording_), recordingBytes);
    EXPECT_EQ(QDir(recordings()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("0403202608.wav")});
    EXPECT_TRUE(QDir(recordings() + QStringLiteral("/archief")).isEmpty());
    EXPECT_TRUE(hiddenParts(out({})).isEmpty());
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("bewijs.wav"))));
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(ExportOperation, TheClipAndItsProofGoIntoPlaceTogether) {
    const QString target = out(QStringLiteral("fragment.wav"));
    const auto first = exportTo(target, true);
    ASSERT_TRUE(first) << first.message();
    ASSERT_TRUE(first->evidence);
    // The sums name the clip and the text that went into place (no sha256sum here: a child
    // process between two exports blinds the thread checker this test also runs under).
    const auto sha256 = [](const QString& path) {
        return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
    };
    EXPECT_EQ(contents(out(QStringLiteral("fragment.sha256"))),
              sha256(target) + "  fragment.wav\n" + sha256(out(QStringLiteral("fragment.txt"))) +
                  "  fragment.txt\n");

    // Without a proof the old one goes: it would vouch for a clip that is no longer there.
    const auto bare = exportTo(target, false);
    ASSERT_TRUE(bare) << bare.message();
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("fragment.txt"))));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("fragment.sha256"))));
    EXPECT_EQ(ClipFixtures::read(target).frames, 3 * 8000);
    EXPECT_TRUE(hiddenParts(out({})).isEmpty());
}

TEST_F(ExportOperation, ACancelLeavesTheOldClipAndNothingElse) {
    const QString target = out(QStringLiteral("oud.wav"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vorige inhoud");
    old.close();
    JobControl control;
    control.cancel();
    const auto cancelled = exportTo(target, true, control);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.failure().kind, FailureKind::Cancelled);
    EXPECT_EQ(contents(target), QByteArray("vorige inhoud"));
    EXPECT_EQ(QDir(out({})).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("oud.wav")});
}

TEST_F(ExportOperation, TheCopyOfARecordingKeepsTheSameRules) {
    JobControl control;
    operations::CopyRequest request{recording_, recordings() + QStringLiteral("/archief.wav"),
                                    recordings(), std::nullopt, std::nullopt};
    ASSERT_TRUE(QDir(recordings()).mkdir(QStringLiteral("kopie")));
    request.target = recordings() + QStringLiteral("/kopie/0403202608.wav");
    const auto refused = operations::copyRecording(request, control);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::Refused);
    EXPECT_FALSE(QFile::exists(request.target));

    // A copy over an earlier copy takes its stale proof away.
    request.target = out(QStringLiteral("0403202608.wav"));
    for (const char* name : {"0403202608.txt", "0403202608.sha256"}) {
        QFile proof(out(QString::fromLatin1(name)));
        ASSERT_TRUE(proof.open(QIODevice::WriteOnly));
        proof.write("oud");
    }
    const auto copied = operations::copyRecording(request, control);
    ASSERT_TRUE(copied) << copied.message();
    EXPECT_EQ(contents(request.target), contents(recording_));
    EXPECT_EQ(QDir(out({})).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("0403202608.wav")});
}

} // namespace

// A track list larger than the disc, written as a set of discs through the CD writer window
// on the virtual recorder: the offer, the prompt to change the disc, the checks of each new
// disc, the images of both discs and their CD-TEXT, stopping a set, and the track limit.
#include "cdwriter/WriteDialogFixture.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/frmWrite.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace writedialog_test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString Offer = u"De tracks passen niet op deze CD. Ze kunnen over 2 schijven verdeeld "
                      u"worden, de ene na de andere te schrijven:\n\nSchijf 1 van 2: track 1-2\n"
                      u"Schijf 2 van 2: track 3\n\nZo schrijven?"_s;
const QString ChangeDisc = u"Schijf 1 van 2 is geschreven. Leg een lege CD in de schrijver voor "
                           u"schijf 2 van 2.\n\nKies Ja om schijf 2 van 2 te schrijven, of Nee "
                           u"om de reeks te stoppen."_s;
const QString CdWritten = u"CD is geschreven !"_s;

qint64 sectorsOf(const QString& track) {
    return (decodedAudio(track).size() + 2351) / 2352;
}

// A blank CD-R that holds the first two tracks of the fixtures but not the third as well.
VirtualDisc smallDisc() {
    const QStringList& tracks = audioTracks();
    VirtualDisc disc = VirtualDisc::blankCdR();
    disc.atipBlocks = sectorsOf(tracks[0]) + sectorsOf(tracks[1]) + sectorsOf(tracks[2]) / 2;
    return disc;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The recorder's image moved out of its folder, as a user takes the written disc out.
void takeOut(const QString& recorder, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& file :
         {VirtualRecorder::cueFile(recorder), VirtualRecorder::binFile(recorder)})
        ASSERT_TRUE(QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName())));
}

class DiscSet : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(audioTracks().size(), 3) << "ffmpeg could not make the fixtures";
        rig.openWindow(audioTracks());
        rig.window().findChild<QRadioButton*>(u"optDiscAtOnce"_s)->click();
        ASSERT_EQ(rig.recorder().WriteMode(), 2);
    }
    QString trackFrameTitle() {
        return rig.window().findChild<QGroupBox*>(u"frmTrackView"_s)->title();
    }
    void clickWriteNow() { rig.window().findChild<QAbstractButton*>(u"cmdWriteNow"_s)->click(); }

    RecorderRig rig{{}, smallDisc()};
};

// Between the discs a written disc and one too small are refused, each with its reason, and
// the set goes on once a blank disc large enough is in; both images hold their tracks
// sample for sample, and each CD-TEXT title says which disc it is.
TEST_F(DiscSet, writesTwoDiscsOneAfterTheOtherCheckingEachNewDisc) {
    const QStringList& tracks = audioTracks();
    const QString firstDisc = QDir(rig.folder()).filePath(u"../schijf1"_s);
    int prompts = 0;
    QString titleAtPrompt;
    rig.messages.answerWith(MessageAnswer::Yes);
    rig.messages.onMessage([&](const RecordedMessage& message) {
        if (message.text != ChangeDisc)
            return;
        ++prompts;
        VirtualDisc next = smallDisc();
        if (prompts == 1) {
            titleAtPrompt = trackFrameTitle();
            takeOut(rig.folder(), firstDisc);
            next.status = 1;
            next.sessions = 1;
            next.tracks = 1;
            next.usedBlocks = 1000;
        } else if (prompts == 2) {
            next.atipBlocks = sectorsOf(tracks[2]) - 1;
        }
        ASSERT_TRUE(rig.recorder().insertDisc(next));
    });
    rig.withWriteDialog([&](frmWrite& dialog) {
        EXPECT_EQ(trackFrameTitle(), u"Tracklijst - Schijf 1 van 2"_s);
        EXPECT_EQ(rig.recorder().TrackCount(), 2);
        ASSERT_TRUE(rig.writeToTheEnd(dialog));
    });

    EXPECT_EQ(rig.messages.texts(),
              (QStringList{Offer, CdWritten, ChangeDisc,
                           u"Schijf 2 van 2 moet op een lege CD; op deze CD staat al iets."_s,
                           ChangeDisc, rig.messages.texts().value(5), ChangeDisc, CdWritten,
                           u"Alle 2 schijven zijn geschreven."_s}));
    EXPECT_TRUE(
        rig.messages.texts().value(5).startsWith(u"Schijf 2 van 2 past niet op deze CD: er is "_s))
        << rig.messages.texts().value(5).toStdString();
    EXPECT_TRUE(rig.messages.messages().first().question);
    EXPECT_EQ(titleAtPrompt, u"Tracklijst - Schijf 2 van 2"_s);

    expectImageHoldsTracks(firstDisc, tracks.mid(0, 2));
    expectImageHoldsTracks(rig.folder(), tracks.mid(2));
    const QString date = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
    EXPECT_TRUE(fileBytes(VirtualRecorder::cueFile(firstDisc))
                    .contains((u"TITLE \""_s + date + u" (schijf 1 van 2)\"\n"_s).toLatin1()));
    EXPECT_TRUE(fileBytes(VirtualRecorder::cueFile(rig.folder()))
                    .contains((u"TITLE \""_s + date + u" (schijf 2 van 2)\"\n"_s).toLatin1()));

    // The whole list is back for another copy of the set.
    EXPECT_EQ(rig.recorder().TrackCount(), 3);
    EXPECT_EQ(rig.recorder().DiscsInSet(), 0);
    EXPECT_EQ(trackFrameTitle(), u"Tracklijst"_s);
}

TEST_F(DiscSet, aSetCanBeDeclinedOrStoppedBetweenTwoDiscs) {
    clickWriteNow();
    EXPECT_EQ(rig.messages.texts(), QStringList{Offer});
    EXPECT_FALSE(rig.dialogs.shownDialogs().contains(u"frmWrite"_s)) << "declined: no write dialog";
    EXPECT_EQ(rig.recorder().TrackCount(), 3);

    rig.messages.clear();
    rig.messages.onMessage([&](const RecordedMessage& message) {
        rig.messages.answerWith(message.text == Offer ? MessageAnswer::Yes : MessageAnswer::No);
    });
    rig.withWriteDialog([&](frmWrite& dialog) { ASSERT_TRUE(rig.writeToTheEnd(dialog)); });
    EXPECT_EQ(rig.messages.texts(),
              (QStringList{Offer, CdWritten, ChangeDisc,
                           u"De reeks is gestopt: 1 van de 2 schijven zijn geschreven."_s}));
    expectImageHoldsTracks(rig.folder(), audioTracks().mid(0, 2));
    EXPECT_EQ(rig.recorder().TrackCount(), 3);
    EXPECT_EQ(rig.recorder().DiscsInSet(), 0);
    EXPECT_EQ(trackFrameTitle(), u"Tracklijst"_s);
}

// A set spreads by size only; a disc of it that would hold more than 99 tracks is refused
// before anything is written.
TEST_F(DiscSet, aDiscOfMoreThan99TracksIsRefusedBeforeWriting) {
    while (rig.recorder().TrackCount() > 0)
        rig.recorder().RemoveTrack(0);
    for (int n = 0; n < 150; ++n)
        rig.recorder().AddTrack(audioTracks()[0]);
    VirtualDisc disc = VirtualDisc::blankCdR();
    disc.atipBlocks = 110 * sectorsOf(audioTracks()[0]);
    ASSERT_TRUE(rig.recorder().insertDisc(disc));
    rig.messages.answerWith(MessageAnswer::Yes);
    clickWriteNow();
    EXPECT_EQ(rig.messages.texts(),
              QStringList{u"Schijf 1 van 2 zou 110 tracks krijgen; op een CD passen er ten "
                          u"hoogste 99. Kies langere tracks."_s});
    EXPECT_FALSE(rig.dialogs.shownDialogs().contains(u"frmWrite"_s));
    EXPECT_FALSE(QFile::exists(VirtualRecorder::cueFile(rig.folder())));
    EXPECT_EQ(rig.recorder().TrackCount(), 150);
}

} // namespace

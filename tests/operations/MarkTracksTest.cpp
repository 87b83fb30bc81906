// Marks as CD tracks: the file name that makes a note the track's CD-TEXT title (separators
// and line breaks out, the length of a title, nothing for an empty note), and the marks
// refused before anything is written.
#include "operations/MarkTracks.h"

#include "burn/CdText.h"
#include "timeline/DurationSource.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NoLengths : public timeline::DurationSource {
public:
    zendarc::Result<timeline::SourceLength> lengthOf(const QString&) override {
        return zendarc::Failure{"onleesbaar", {}};
    }
};

} // namespace

TEST(MarkTracksTest, TheNoteBecomesTheTracksNameAndItsTitle) {
    const struct {
        QString note;
        QString name;
        QString title;
    } rows[] = {
        {u"interview"_s, u"interview.wav"_s, u"interview"_s},
        {u"  jingle viel weg "_s, u"jingle viel weg.wav"_s, u"jingle viel weg"_s},
        {u"AC/DC of\\ niet"_s, u"AC-DC of- niet.wav"_s, u"AC-DC of- niet"_s},
        {u"een\tregel"_s, u"een-regel.wav"_s, u"een-regel"_s},
        {u"de 2.0 versie"_s, u"de 2.0 versie.wav"_s, u"de 2.0 versie"_s},
        {QString(90, u'x'), QString(80, u'x') + u".wav"_s, QString(80, u'x')},
        {u".."_s, QString(), QString()},
        {u"   "_s, QString(), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note.toStdString());
        const QString name = operations::trackFileNameForNote(row.note);
        EXPECT_EQ(name, row.name);
        if (!name.isEmpty()) {
            EXPECT_EQ(cdtext::trackTitle(u"/tmp/zendarc-cd-1-abc/"_s + name, 44100 * 10),
                      row.title);
        }
    }
}

TEST(MarkTracksTest, AMomentOrNoMarkIsRefusedBeforeAnythingIsWritten) {
    const timeline::LocalClock clock(QTimeZone("Europe/Amsterdam"));
    const units::Instant at = clock.instantOf(QDate(2026, 12, 17), QTime(8, 20));
    const usermarks::Mark range{
        u"a"_s, at - 60 * units::NanosPerSecond, at, u"interview"_s, u"eva"_s, 0, 0};
    const usermarks::Mark moment{u"b"_s, at, at, u"klacht"_s, u"eva"_s, 0, 0};
    QTemporaryDir recordings;
    NoLengths lengths;
    operations::JobControl control;
    const auto refused = operations::writeMarksAsCdTracks({range, moment}, recordings.path(),
                                                          lengths, clock, control);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, zendarc::FailureKind::BadRequest);
    EXPECT_EQ(QString::fromStdString(refused.message()),
              u"De markering \"klacht\" (17-12-2026 08:20:00.000) is een moment en heeft geen "
              u"lengte; een track neemt alleen markeringen met een begin en een einde."_s);
    const auto none =
        operations::writeMarksAsCdTracks({}, recordings.path(), lengths, clock, control);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().kind, zendarc::FailureKind::BadRequest);
    const auto silent =
        operations::writeMarksAsCdTracks({range}, recordings.path(), lengths, clock, control);
    ASSERT_FALSE(silent);
    EXPECT_EQ(QString::fromStdString(silent.message()),
              u"Voor de markering \"interview\" (17-12-2026 08:19:00.000) is er geen opname."_s);
}

// The loudness the index measures in its one read of each recording: of a recording, of an
// hour of several files gated as one, in the hours report, and what it does not trust.
#include "index/IndexLoudness.h"

#include "index/ArchiveIndex.h"
#include "index/ArchiveQuery.h"
#include "index/HoursReport.h"
#include "index/IndexFixtures.h"
#include "index/IndexStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 4);

// A 1 kHz sine whose peak is at dbfs; mono, so it reads 3 LU under that in LUFS.
QString sine(double dbfs) {
    return QStringLiteral("%1*sin(2*PI*1000*t)").arg(std::pow(10.0, dbfs / 20.0), 0, 'f', 6);
}

bool alterCache(const IndexFixtures& fixtures, const QString& statement) {
    const QString file =
        QDir(fixtures.cache()).filePath(IndexStore::databaseFileName(fixtures.folder()));
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(file);
        ok = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
    return ok;
}

ArchiveRules rules() {
    ArchiveRules archive;
    archive.zone = QTimeZone::utc();
    return archive;
}

const QDateTime Later(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());

} // namespace

TEST(IndexLoudness, EachRecordingIsMeasuredAndAnHourOfTwoFilesIsGatedAsOne) {
    // EBU Tech 3342 case 1 in two files: 20 s at -20 dBFS, then 20 s at -30 dBFS.
    IndexFixtures fixtures;
    const QString loud = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
    const QString quiet = IndexFixtures::name(Day, 8, QStringLiteral("30.wav"));
    ASSERT_FALSE(fixtures.make(loud, 20.0, sine(-20)).isEmpty());
    ASSERT_FALSE(fixtures.make(quiet, 20.0, sine(-30)).isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();

    IndexLoudness measured(index);
    const auto first = measured.recording(loud);
    const auto second = measured.recording(quiet);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->figures.integratedLufs, -23.0, 0.1);
    EXPECT_NEAR(second->figures.integratedLufs, -33.0, 0.1);
    EXPECT_NEAR(first->figures.truePeakDbtp, -20.0, 0.2);
    EXPECT_EQ(first->shortTermLufs.size(), 20u);
    EXPECT_NEAR(first->shortTermLufs[10], -23.0, 0.1);

    const HourReport hour = hoursOfDay(index, Day, rules(), Later)[8];
    ASSERT_TRUE(hour.loudness);
    // Gated over both: the mean of their energies (-25.6 LUFS), not of their figures (-28).
    EXPECT_NEAR(hour.loudness->integratedLufs, -25.6, 0.1);
    EXPECT_NEAR(hour.loudness->rangeLu, 10.0, 1.0);
    EXPECT_NEAR(hour.loudness->truePeakDbtp, -20.0, 0.2);
    EXPECT_FALSE(hoursOfDay(index, Day, rules(), Later)[9].loudness);

    const QJsonObject json =
        QJsonDocument::fromJson(HoursReport::json(Day, hoursOfDay(index, Day, rules(), Later)))
            .object()[QStringLiteral("hours")]
            .toArray()[8]
            .toObject()[QStringLiteral("loudness")]
            .toObject();
    EXPECT_NEAR(json[QStringLiteral("integratedLufs")].toDouble(), -25.6, 0.1);
    EXPECT_NEAR(json[QStringLiteral("rangeLu")].toDouble(), 10.0, 1.0);
    EXPECT_NEAR(json[QStringLiteral("truePeakDbtp")].toDouble(), -20.0, 0.2);
}

TEST(IndexLoudness, ADamagedRecordOrAChangedFileHasNoLoudness) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
    const QString file = fixtures.make(name, 5.0, sine(-20));
    ASSERT_FALSE(file.isEmpty());
    {
        ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
        index.updateNow();
        ASSERT_TRUE(IndexLoudness(index).recording(name));
        ASSERT_TRUE(alterCache(fixtures, QStringLiteral("UPDATE loudness SET data = "
                                                        "substr(data, 1, 40) || x'00' || "
                                                        "substr(data, 42)")));
        EXPECT_FALSE(IndexLoudness(index).recording(name));
        EXPECT_FALSE(hoursOfDay(index, Day, rules(), Later)[8].loudness);
    }
    // Read again, then changed under the index's eyes.
    ASSERT_TRUE(alterCache(fixtures, QStringLiteral("DELETE FROM recordings")));
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    ASSERT_TRUE(IndexLoudness(index).recording(name));
    ASSERT_TRUE(IndexFixtures::touch(file, 30));
    EXPECT_FALSE(IndexLoudness(index).recording(name));
}

TEST(IndexLoudness, ACacheFromBeforeLoudnessIsFilledAgainAndMeasured) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
    ASSERT_FALSE(fixtures.make(name, 3.0, sine(-20)).isEmpty());
    {
        ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
        index.updateNow();
    }
    for (const char* statement : {"DROP TABLE loudness", "PRAGMA user_version = 2"})
        ASSERT_TRUE(alterCache(fixtures, QString::fromLatin1(statement))) << statement;
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    const auto measured = IndexLoudness(index).recording(name);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(measured->figures.integratedLufs, -23.0, 0.1);
}

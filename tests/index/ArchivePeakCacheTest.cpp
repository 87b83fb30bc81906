// The index as the editor's peak cache: the stored peaks of a recording as it is now, and a
// miss for everything the index cannot vouch for.
#include "index/ArchivePeakCache.h"

#include "index/ArchiveIndex.h"
#include "index/IndexFixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 4);

bool samePeaks(const std::vector<audio::Peak>& a, const std::vector<audio::Peak>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const audio::Peak& x, const audio::Peak& y) {
                                                  return x.min == y.min && x.max == y.max;
                                              });
}

std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

} // namespace

// An indexed recording comes back with the index's peaks over its 4096-frame buckets, its
// decoded length and its shape, also when the path names the folder another way.
TEST(ArchivePeakCache, AnIndexedRecordingComesBackWithItsStoredPeaks) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".mp3"));
    const QString file =
        fixtures.make(name, 12.0, QStringLiteral("0.8*sin(2*PI*300*t)*abs(sin(2*PI*0.2*t))"));
    ASSERT_FALSE(file.isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    const auto entry = index.entry(name);
    ASSERT_TRUE(entry);
    const auto kept = index.peaks(name);
    ASSERT_TRUE(kept);

    ArchivePeakCache cache([&index]() -> const ArchiveIndex* { return &index; });
    const audio::StreamShape shape{entry->frames, 1, 8000};
    const QString otherSpelling =
        QDir(fixtures.folder()).filePath(QStringLiteral("../opnames/./") + name);
    for (const QString& path : {file, otherSpelling}) {
        const auto stored = cache.find(pathOf(path), shape);
        ASSERT_TRUE(stored) << path.toStdString();
        EXPECT_EQ(stored->frames, entry->frames);
        EXPECT_EQ(stored->channels, 1);
        EXPECT_EQ(stored->sampleRate, 8000);
        EXPECT_EQ(stored->bucketFrames, IndexedPeaks::BucketFrames);
        EXPECT_FALSE(stored->damaged);
        const auto buckets = static_cast<int>((entry->frames + 4095) / 4096);
        std::vector<audio::Peak> expected;
        kept->columns(0, 4096, buckets, expected);
        EXPECT_TRUE(samePeaks(stored->peaks, expected));
        EXPECT_TRUE(audio::storedPeaksFit(*stored, shape, false));
    }
}

// No index, a file outside the indexed folder, one the index has not read, one changed since
// it was read, and one that is not audio: each a miss.
TEST(ArchivePeakCache, WhatTheIndexCannotVouchForIsAMiss) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
    const QString file = fixtures.make(name, 3.0);
    const QString letter = fixtures.write(IndexFixtures::name(Day, 9, QStringLiteral(".mp3")),
                                          QByteArray("Beste collega,\n"));
    ASSERT_FALSE(file.isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    const QString unread = fixtures.make(IndexFixtures::name(Day, 10, QStringLiteral(".wav")), 3.0);
    const QString elsewhere = QDir(fixtures.root()).filePath(name);
    ASSERT_TRUE(QFile::copy(file, elsewhere));
    const audio::StreamShape shape{3 * 8000, 1, 8000};

    ArchivePeakCache none([]() -> const ArchiveIndex* { return nullptr; });
    EXPECT_FALSE(none.find(pathOf(file), shape));
    ArchivePeakCache cache([&index]() -> const ArchiveIndex* { return &index; });
    EXPECT_TRUE(cache.find(pathOf(file), shape));
    EXPECT_FALSE(cache.find(pathOf(elsewhere), shape));
    EXPECT_FALSE(cache.find(pathOf(unread), shape));
    EXPECT_FALSE(cache.find(pathOf(letter), shape));
    EXPECT_FALSE(cache.find(pathOf(file), {3 * 8000, 2, 8000}));

    ASSERT_TRUE(IndexFixtures::touch(file, -120));
    EXPECT_FALSE(cache.find(pathOf(file), shape));
    index.updateNow();
    EXPECT_TRUE(cache.find(pathOf(file), shape));
}

// Reading a written session back: a good image passes, each fault names its track, a read
// error is never a match, and a drive's read offset is found and allowed for.
#include "burn/AudioVerifier.h"

#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>

using namespace burntest;

namespace {

// The paths in files point into dir, so the two are kept together: once dir is destroyed its files
// are gone.
struct Sources {
    QTemporaryDir dir;
    QStringList files;
};

// The tones are encoded on the first call and shared by all later writes. The object is never
// deleted, so the paths stay valid as long as the process runs.
const Sources& sources() {
    static Sources* made = [] {
        auto* s = new Sources;
        const QString one = s->dir.filePath(QStringLiteral("one.wav"));
        const QString two = s->dir.filePath(QStringLiteral("two.wav"));
        const QString three = s->dir.filePath(QStringLiteral("three.wav"));
        makeTone(one, 4.2, 44100, QStringLiteral("-c:a pcm_s16le"));
        // Track 2 is at half the CD rate, so its samples must be converted on the way to the disc.
        // At 75 sectors a second its 4.7 s come to 352.5 sectors, so its audio also ends inside a
        // sector; the 315 and 330 of the other two are whole.
        makeTone(two, 4.7, 22050, QStringLiteral("-c:a pcm_s16le"));
        makeTone(three, 4.4, 44100, QStringLiteral("-c:a pcm_s16le"));
        s->files = {one, two, three};
        return s;
    }();
    return *made;
}

class VerifyOnRecorder : public testing::Test {
protected:
    // Writes the three sources to a blank disc and returns once the recorder is idle, so the
    // caller can look at events and the report straight away. Each call replaces events, whose
    // slots hold its address; the recorder of an earlier call must be gone by then, which the
    // loops ensure by keeping it local to one pass.
    std::unique_ptr<VirtualRecorder> writeWith(const std::function<void(VirtualDrive&)>& setUp,
                                               int mode = cdlayout::ModeDiscAtOnce) {
        VirtualRecorder::Config config = oneDrive(folder.path());
        // Has to come before the config is moved into the recorder on the next line.
        setUp(config.drives.front());
        auto recorder = std::make_unique<VirtualRecorder>(std::move(config));
        // Connected before the first call on the recorder, so that no signal of the scan, the
        // insertion or the write is missed.
        events = std::make_unique<Recorder>(*recorder);
        recorder->ScanDrives();
        recorder->setCurrentDrive(1);
        EXPECT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
        recorder->setWriteMode(mode);
        for (const QString& file : sources().files)
            recorder->AddTrack(file);
        recorder->StartWrite();
        EXPECT_TRUE(waitIdle(*recorder));
        return recorder;
    }

public:
    // The BIN offset of track `track`'s audio as the CUE sheet gives it.
    qint64 trackByte(int track) const {
        // Public because the fault lambdas call it through a VerifyOnRecorder reference, which
        // protected access from the derived test class doesn't allow. Tracks count from 1 and are
        // taken by their place in the CUE sheet; at() throws when the sheet has fewer.
        const std::vector<CueIndex> tracks = parseCue(VirtualRecorder::cueFile(folder.path()));
        return tracks.at(static_cast<std::size_t>(track - 1)).index1 * cdlayout::SectorBytes;
    }

protected:
    QTemporaryDir folder;
    std::unique_ptr<Recorder> events;
};

// The two offsets aren't whole sectors of 588 frames: 1234 is two sectors and 58 frames, -667 is
// one sector and 79 frames the other way. A match therefore needs a shift by frames, across sector
// borders.
TEST_F(VerifyOnRecorder, aGoodImagePassesInEveryModeAndWithAReadOffset) {
    struct Row {
        int mode;
        int readOffset;
    };
    for (const Row row : {Row{cdlayout::ModeTrackAtOnce, 0}, Row{cdlayout::ModeSessionAtOnce, 0},
                          Row{cdlayout::ModeDiscAtOnce, 0}, Row{cdlayout::ModeDiscAtOnce, 1234},
                          Row{cdlayout::ModeDiscAtOnce, -667}}) {
        // Clears what the previous row wrote, so a row can't pass on an old image. This removes
        // the folder itself too, hence the mkpath after it.
        QDir(folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        auto recorder = writeWith(
            [&](VirtualDrive& drive) { drive.readOffsetFrames = row.readOffset; }, row.mode);
        EXPECT_TRUE(events->errors.empty()) << row.mode << " " << row.readOffset;
        EXPECT_TRUE(events->sawSuccess()) << row.mode << " " << row.readOffset;
        EXPECT_EQ(recorder->VerifyReport(),
                  QStringLiteral("CD gecontroleerd: alle 3 tracks komen overeen"))
            << row.mode << " " << row.readOffset << ": " << recorder->VerifyReport().toStdString();
    }
}

TEST_F(VerifyOnRecorder, eachFaultFailsTheWriteNamingTheTrack) {
    struct Row {
        const char* name;
        std::function<void(VirtualDrive&, VerifyOnRecorder&)> fault;
        std::int32_t code;
        QString text;
    };
    const std::vector<Row> rows = {
        {"one byte changed in track 2",
         [](VirtualDrive& drive, VerifyOnRecorder& test) {
             drive.beforeVerify = [&test](const QString& image) {
                 QFile bin(VirtualRecorder::binFile(image));
                 ASSERT_TRUE(bin.open(QIODevice::ReadWrite));
                 // 1 s into track 2: frame 44100, its first byte.
                 const qint64 at = test.trackByte(2) + 44100 * 4;
                 ASSERT_TRUE(bin.seek(at));
                 char byte = 0;
                 ASSERT_TRUE(bin.getChar(&byte));
                 ASSERT_TRUE(bin.seek(at));
                 ASSERT_TRUE(bin.putChar(static_cast<char>(byte ^ 0x01)));
             };
         },
         -144, QStringLiteral("CD-controle mislukt: track 2 wijkt af vanaf 0:01.000 in de track.")},
        {"track 3 short",
         [](VirtualDrive& drive, VerifyOnRecorder&) {
             drive.beforeVerify = [](const QString& image) {
                 QFile bin(VirtualRecorder::binFile(image));
                 ASSERT_TRUE(bin.resize(bin.size() - 75 * cdlayout::SectorBytes));
             };
         },
         -144, QStringLiteral("CD-controle mislukt: track 3 is te kort: de schijf houdt op bij ")},
        {"read error in track 2",
         [](VirtualDrive& drive, VerifyOnRecorder&) {
             // Disc-At-Once: track 2 starts right after the 4.2 s of track 1.
             drive.readErrorAtSector = cdlayout::sectorsForFrames(42 * 44100 / 10) + 100;
         },
         -145, QStringLiteral("CD niet gecontroleerd: leesfout in track 2 bij ")},
    };
    for (const Row& row : rows) {
        QDir(folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        auto recorder = writeWith([&](VirtualDrive& drive) { row.fault(drive, *this); });
        EXPECT_FALSE(events->sawSuccess()) << row.name;
        ASSERT_EQ(events->errors.size(), 1u) << row.name;
        EXPECT_EQ(events->errors[0].first, row.code) << row.name;
        EXPECT_TRUE(events->errors[0].second.startsWith(row.text))
            << row.name << ": " << events->errors[0].second.toStdString();
        EXPECT_EQ(recorder->VerifyReport(), events->errors[0].second) << row.name;
        ASSERT_FALSE(events->progress.empty());
        EXPECT_LT(events->progress.back().percent, 100) << row.name;
    }
}

// A reader of a stream of frames shifted by an offset, failing where told.
class ShiftedReader : public audioverify::SectorReader {
public:
    ShiftedReader(QByteArray disc, int offsetFrames)
        : disc_(std::move(disc)), offset_(offsetFrames) {}
    // Rounds down, so a disc that isn't padded to whole sectors would lose its tail.
    std::int64_t endSector() const override { return disc_.size() / cdlayout::SectorBytes; }
    // A positive offset delays the audio: with offset 1, the first four bytes of sector 0 have
    // from at -4 to -1 and stay zero, and byte 4 is disc_[0]. Whatever falls outside the disc
    // reads as silence, not as an error.
    bool read(std::int64_t sector, int count, QByteArray* data) override {
        data->fill('\0', std::int64_t{count} * cdlayout::SectorBytes);
        for (qsizetype i = 0; i < data->size(); ++i) {
            const qsizetype from = sector * cdlayout::SectorBytes + i - qsizetype{offset_} * 4;
            if (from >= 0 && from < disc_.size())
                (*data)[i] = disc_[from];
        }
        return true;
    }

private:
    QByteArray disc_;
    int offset_;
};

TEST(AudioVerifier, findsTheReadOffsetEitherWayAndLeavesOnePastTheSearchUnchecked) {
    QTemporaryDir dir;
    // Two tracks of noise-like audio, the first starting with half a second of silence.
    QByteArray first(2 * 44100 * 4, '\0');
    QByteArray second(3 * 44100 * 4, '\0');
    std::uint32_t seed = 12345;
    for (qsizetype i = 22050 * 4; i < first.size(); ++i)
        first[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    for (qsizetype i = 0; i < second.size(); ++i)
        second[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const QString firstFile = dir.filePath(QStringLiteral("1.raw"));
    const QString secondFile = dir.filePath(QStringLiteral("2.raw"));
    for (const auto& [file, bytes] : {std::pair{firstFile, first}, std::pair{secondFile, second}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const std::int64_t firstSectors = cdlayout::sectorsForFrames(first.size() / 4);
    QByteArray disc = first;
    disc.append(QByteArray(firstSectors * cdlayout::SectorBytes - first.size(), '\0'));
    disc.append(second);
    disc.append(QByteArray((cdlayout::SectorBytes - disc.size() % cdlayout::SectorBytes) %
                               cdlayout::SectorBytes,
                           '\0'));
    const std::vector<audioverify::Track> tracks = {{firstFile, first.size() / 4, 0},
                                                    {secondFile, second.size() / 4, firstSectors}};
    for (const int offset : {0, 1, -1, 667, -2940, 2940}) {
        ShiftedReader reader(disc, offset);
        const audioverify::Result result = audioverify::verify(tracks, reader);
        EXPECT_EQ(result.verdict, audioverify::Result::Verdict::Match)
            << offset << " " << result.text.toStdString();
        EXPECT_EQ(result.offsetFrames, offset);
    }
    ShiftedReader tooFar(disc, audioverify::MaxOffsetFrames + 1);
    const audioverify::Result result = audioverify::verify(tracks, tooFar);
    EXPECT_EQ(result.verdict, audioverify::Result::Verdict::NotChecked);
    EXPECT_EQ(result.track, 1);
}

// A reader of a silent session that notes the most heap memory in use while it is read.
class MeasuringSilentReader : public audioverify::SectorReader {
public:
    explicit MeasuringSilentReader(std::int64_t sectors) : sectors_(sectors) {}
    static std::size_t inUse() {
        const struct mallinfo2 now = mallinfo2();
        return now.uordblks + now.hblkhd;
    }
    std::int64_t endSector() const override { return sectors_; }
    bool read(std::int64_t, int count, QByteArray* data) override {
        peak_ = std::max(peak_, inUse());
        data->fill('\0', std::int64_t{count} * cdlayout::SectorBytes);
        return true;
    }
    std::size_t peak() const { return peak_; }

private:
    std::int64_t sectors_;
    std::size_t peak_ = 0;
};

// A long track is compared a piece at a time: the check of a full CD must not need the
// better part of a gigabyte, nor fail for want of it.
TEST(AudioVerifier, holdsOnlyAPieceOfALongTrackAtOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.raw"));
    constexpr std::int64_t frames = std::int64_t{10} * 60 * 44100; // ten minutes, 106 MB
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(frames * 4));
    }
    const std::size_t before = MeasuringSilentReader::inUse();
    MeasuringSilentReader reader(cdlayout::sectorsForFrames(frames));
    const audioverify::Result result = audioverify::verify({{file, frames, 0}}, reader);
    EXPECT_EQ(result.verdict, audioverify::Result::Verdict::Match) << result.text.toStdString();
    EXPECT_LT(reader.peak(), before + (std::size_t{16} << 20));
}

} // namespace

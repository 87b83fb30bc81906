// What an export target would replace, judged on real paths: "dir/.", linked folders and
// linked files lead to the same answer as the plain path; nothing new goes into the
// recordings folder, and nothing that is not a regular file is ever replaced.
#include "operations/ExportTarget.h"

#include "export/ExportHarness.h"
#include "files/FileNames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ExportTarget, IsJudgedOnRealPaths) {
    QTemporaryDir root;
    const QString recordings = root.filePath(u"opnames"_s);
    const QString elsewhere = root.filePath(u"doel"_s);
    QDir().mkpath(recordings + u"/archief"_s);
    QDir().mkpath(elsewhere);
    const QString recording = recordings + u"/0403202608.wav"_s;
    writeFile(recording, "opname");
    writeFile(recordings + u"/0403202609.wav"_s, "andere");
    writeFile(recordings + u"/archief/oud.wav"_s, "oud");
    writeFile(elsewhere + u"/deel.wav"_s, "deel");
    const QString linkedRecordings = root.filePath(u"koppeling"_s);
    ASSERT_TRUE(QFile::link(recordings, linkedRecordings));
    ASSERT_TRUE(QFile::link(recording, elsewhere + u"/naar-opname.wav"_s));
    ASSERT_TRUE(QFile::link(recordings + u"/0403202609.wav"_s, elsewhere + u"/naar-andere.wav"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/deel.wav"_s, recordings + u"/naar-buiten.wav"_s));
    ASSERT_TRUE(QFile::link(root.filePath(u"nergens"_s), elsewhere + u"/los.wav"_s));
    const QString pipe = elsewhere + u"/pijp.wav"_s;
    ASSERT_EQ(::mkfifo(FileNames::toLocal(pipe).c_str(), 0600), 0);
    QDir().mkpath(elsewhere + u"/map.wav"_s);
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, elsewhere + u"/naar-null.wav"_s));

    const struct {
        const char* situation;
        QString target;
        ExportTarget expected;
    } rows[] = {
        {"new name elsewhere", elsewhere + u"/nieuw.wav"_s, ExportTarget::Free},
        {"new name in the recordings folder", recordings + u"/nieuw.wav"_s,
         ExportTarget::IntoRecordingsFolder},
        {"new name below the recordings folder", recordings + u"/archief/nieuw.wav"_s,
         ExportTarget::IntoRecordingsFolder},
        {"new name through a linked recordings folder", linkedRecordings + u"/nieuw.wav"_s,
         ExportTarget::IntoRecordingsFolder},
        {"a pipe", pipe, ExportTarget::NotRegularFile},
        {"a folder", elsewhere + u"/map.wav"_s, ExportTarget::NotRegularFile},
        {"a device", u"/dev/null"_s, ExportTarget::NotRegularFile},
        {"a link to a device", elsewhere + u"/naar-null.wav"_s, ExportTarget::NotRegularFile},
        {"the recording", recording, ExportTarget::LoadedRecording},
        {"the recording through dir/.", recordings + u"/./0403202608.wav"_s,
         ExportTarget::LoadedRecording},
        {"the recording through dir/../dir", recordings + u"/../opnames/0403202608.wav"_s,
         ExportTarget::LoadedRecording},
        {"the recording through a linked folder", linkedRecordings + u"/0403202608.wav"_s,
         ExportTarget::LoadedRecording},
        {"a link to the recording", elsewhere + u"/naar-opname.wav"_s,
         ExportTarget::LoadedRecording},
        {"another recording", recordings + u"/0403202609.wav"_s, ExportTarget::InRecordingsFolder},
        {"another recording through dir/.", recordings + u"/./0403202609.wav"_s,
         ExportTarget::InRecordingsFolder},
        {"another recording through a linked folder", linkedRecordings + u"/0403202609.wav"_s,
         ExportTarget::InRecordingsFolder},
        {"a link elsewhere to another recording", elsewhere + u"/naar-andere.wav"_s,
         ExportTarget::InRecordingsFolder},
        {"a link in the recordings folder to a file elsewhere", recordings + u"/naar-buiten.wav"_s,
         ExportTarget::InRecordingsFolder},
        {"a file in a folder below the recordings", recordings + u"/archief/oud.wav"_s,
         ExportTarget::InRecordingsFolder},
        {"an existing file elsewhere", elsewhere + u"/deel.wav"_s, ExportTarget::Exists},
        {"a dangling link elsewhere", elsewhere + u"/los.wav"_s, ExportTarget::Exists},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judgeExportTarget(row.target, recording, {recordings}), row.expected)
            << row.situation;

    // Without a loaded recording, its file is one of the recordings folder's like any other.
    EXPECT_EQ(judgeExportTarget(recording, QString(), {recordings}),
              ExportTarget::InRecordingsFolder);
    // A recordings folder given through its link or with "/." protects the same files.
    for (const QString& folder : {linkedRecordings, recordings + u"/."_s, recordings + u'/'})
        EXPECT_EQ(judgeExportTarget(recordings + u"/0403202609.wav"_s, QString(), {folder}),
                  ExportTarget::InRecordingsFolder)
            << folder.toStdString();
    // A recordings folder that does not exist protects nothing.
    EXPECT_EQ(judgeExportTarget(elsewhere + u"/deel.wav"_s, QString(), {root.filePath(u"weg"_s)}),
              ExportTarget::Exists);
}

} // namespace

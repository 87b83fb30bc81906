// The one way a recording goes into the editor, whoever asks for it: a lookup, a lookup for a
// named file of the hour, or a step. Every load here fails in the editor, so the sequence must
// go on past the failure each time, and a later step must still find its place in the hour.
#include "archive/RecordingLoader.h"

#include "archive/LookupFixture.h"
#include "archive/RecordingAudioEditor.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 4);

class RefusingEditor : public RecordingAudioEditor {
public:
    bool LoadFile(const QString& path) override {
        RecordingAudioEditor::LoadFile(path);
        return false;
    }
};

struct LoaderTest : testing::Test {
    LoaderTest() {
        for (const char* suffix : {"a.wav", "b.wav", "c.wav"})
            EXPECT_TRUE(
                fixtures::writeBytes(ui.recording(Day, 8, QString::fromLatin1(suffix)), "x"));
        QObject::connect(ui.loader, &RecordingLoader::RecordingLoaded,
                         [this](const QString& path) { told.append(path); });
        editor.onLoad([this](const QString&) { fileShownAtLoad = ui.lblFile.text(); });
    }

    RefusingEditor editor;
    LookupFixture ui{editor};
    QStringList told;
    QString fileShownAtLoad;
};

QString fileOf(char letter) {
    return QStringLiteral("0403202608") + QLatin1Char(letter) + QStringLiteral(".wav");
}

} // namespace

TEST_F(LoaderTest, EveryWayOfLoadingRunsTheSameStepsAlsoWhenTheEditorRefusesTheFile) {
    struct Row {
        const char* what;
        std::function<void()> act;
        char loaded;
        bool next;
        bool previous;
    };
    const auto lookUp = [this](const QString& wanted) {
        return [this, wanted] { ASSERT_TRUE(ui.lookup->showBroadcast(Day, 8, wanted)); };
    };
    const auto forward = [this] { ui.loader->stepForward(); };
    const auto back = [this] { ui.loader->stepBack(); };
    const Row rows[] = {
        {"lookup", lookUp({}), 'a', true, false},
        {"next", forward, 'b', true, true},
        {"next to the last", forward, 'c', false, true},
        {"next on the last", forward, 'c', false, true},
        {"previous", back, 'b', true, true},
        {"lookup of the last file", lookUp(fileOf('c')), 'c', false, true},
        {"lookup of a file not in the hour", lookUp(QStringLiteral("0403202608x.wav")), 'a', true,
         false},
        {"previous on the first", back, 'a', true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        editor.clearCalls();
        told.clear();
        row.act();
        const QString path = ui.path(fileOf(row.loaded));
        EXPECT_EQ(editor.calls(),
                  (QStringList{QStringLiteral("Stop"), QStringLiteral("LoadFile ") + path}));
        EXPECT_EQ(fileShownAtLoad, path);
        EXPECT_EQ(ui.lblFile.text(), path);
        EXPECT_EQ(ui.lblFormat.text(), QStringLiteral("format of ") + fileOf(row.loaded));
        EXPECT_EQ(ui.state.CurrentRecordingPath, path);
        EXPECT_EQ(ui.files.currentName(), fileOf(row.loaded));
        EXPECT_EQ(told, QStringList{path});
        EXPECT_TRUE(ui.butPlay.PlayEnabled());
        EXPECT_EQ(ui.butPlay.NextEnabled(), row.next);
        EXPECT_EQ(ui.butPlay.PreviousEnabled(), row.previous);
    }
}

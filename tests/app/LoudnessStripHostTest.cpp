// The main window's loudness: the strip under the waveform view with the loaded recording's
// figures (from the index, or handed over once measured), the figures after the format line,
// and "Luidheid tonen", which gives the view the room and is kept in the settings file.
#include "app/LoudnessStripHost.h"

#include "archive/RecordingAudioEditor.h"
#include "settings/ZendarcSettings.h"
#include "support/doubles/RecordingMessageService.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Loud = QStringLiteral("/opnames/0403202608.wav");
const QString Later = QStringLiteral("/opnames/0403202609.wav");

LoudnessSeries measured(const QString& figures) {
    return {std::vector<float>(60, -23.0f), std::vector<float>(60, -6.0f), figures, {}, {}};
}

} // namespace

TEST(LoudnessStripHost, TheStripAndTheFormatLineGiveTheLoadedRecordingsFigures) {
    QTemporaryDir folder;
    QWidget client;
    client.resize(640, 600);
    QLabel format(&client);
    RecordingAudioEditor editor;
    RecordingMessageService messages;
    LoudnessSeries known = measured(QStringLiteral("\u221223,0 LUFS, piek \u22126,0 dBTP"));
    known.hourFigures = QStringLiteral("\u221222,0 LUFS, piek \u22125,0 dBTP");
    LoudnessStripHost host(
        &client, {4, 400, 632, 196}, format,
        {editor, messages, folder.filePath(QStringLiteral("zendarc.ini")),
         [&known](const QString& path) {
             return path == Loud
                        ? known
                        : LoudnessSeries{{}, {}, {}, QStringLiteral("wordt gemeten ..."), {}};
         }});
    const LoudnessStrip& strip = host.strip();
    EXPECT_EQ(editor.view()->geometry(), QRect(4, 400, 632, 150));
    EXPECT_EQ(strip.geometry(), QRect(4, 552, 632, LoudnessStripHost::StripHeight));

    editor.LoadFile(Loud);
    host.recordingLoaded(Loud);
    EXPECT_EQ(strip.visibleText(),
              QStringLiteral("Luidheid: \u221223,0 LUFS, piek \u22126,0 dBTP"));
    EXPECT_EQ(format.text(), QStringLiteral("format of 0403202608.wav \u2014 \u221223,0 LUFS, "
                                            "piek \u22126,0 dBTP"));
    EXPECT_EQ(format.toolTip(), QStringLiteral("Opname: \u221223,0 LUFS, piek \u22126,0 dBTP\n"
                                               "Uur: \u221222,0 LUFS, piek \u22125,0 dBTP"));
    // The description that the editor's read gives later keeps the figures after it.
    editor.finishReading(QStringLiteral("WAV, 44100 Hz"));
    format.setText(editor.FormatDescription()); // as the loader puts it there
    QCoreApplication::processEvents();
    EXPECT_EQ(format.text(),
              QStringLiteral("WAV, 44100 Hz \u2014 \u221223,0 LUFS, piek \u22126,0 dBTP"));

    // A recording still to be measured: its notice; the measurement of the one before is
    // dropped, its own shown when it comes.
    editor.LoadFile(Later);
    host.recordingLoaded(Later);
    EXPECT_EQ(strip.visibleText(), QStringLiteral("Luidheid: wordt gemeten ..."));
    EXPECT_EQ(format.text(), QStringLiteral("format of 0403202609.wav"));
    host.deliver(Loud, measured(QStringLiteral("\u221210,0 LUFS, piek 0,0 dBTP")));
    EXPECT_EQ(strip.visibleText(), QStringLiteral("Luidheid: wordt gemeten ..."));
    host.deliver(Later, measured(QStringLiteral("\u221230,0 LUFS, piek \u221212,0 dBTP")));
    EXPECT_EQ(strip.visibleText(),
              QStringLiteral("Luidheid: \u221230,0 LUFS, piek \u221212,0 dBTP"));
    EXPECT_TRUE(format.text().endsWith(QStringLiteral("\u221230,0 LUFS, piek \u221212,0 dBTP")));
}

TEST(LoudnessStripHost, HidingTheStripGivesTheViewItsRoomAndIsKept) {
    QTemporaryDir folder;
    const QString settingsFile = folder.filePath(QStringLiteral("zendarc.ini"));
    QWidget client;
    QLabel format(&client);
    RecordingAudioEditor editor;
    RecordingMessageService messages;
    LoudnessStripHost host(&client, {4, 400, 632, 196}, format,
                           {editor, messages, settingsFile, {}});
    QMenu menu;
    host.addMenuItem(menu);
    QAction* item = menu.actions().value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Luidheid tonen"));
    EXPECT_TRUE(item->isChecked());

    item->trigger();
    EXPECT_FALSE(host.strip().isVisibleTo(&client));
    EXPECT_EQ(editor.view()->geometry(), QRect(4, 400, 632, 196));
    EXPECT_FALSE(ZendarcSettings::read(settingsFile).showLoudness);

    item->trigger();
    EXPECT_TRUE(host.strip().isVisibleTo(&client));
    EXPECT_EQ(editor.view()->geometry(), QRect(4, 400, 632, 150));
    EXPECT_TRUE(ZendarcSettings::read(settingsFile).showLoudness);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The player's speed in the main window: the button with its menu of speeds, the keys [ and ]
// one speed slower and faster (stopping at the ends), "Stilte overslaan", what each choice
// tells the editor and keeps in the settings file, and what a start reads back from there.
#include "app/MainWindowFixture.h"
#include "app/PlayerSpeedControl.h"
#include "settings/ZendarcSettings.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The recording editor with the speeds of the real one.
class SpeedEditor : public RecordingAudioEditor {
public:
    QList<double> playbackSpeeds() const override { return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0}; }
    double playbackSpeed() const override { return speed_; }
    void setPlaybackSpeed(double speed) override { speed_ = speed; }
    bool skipsSilence() const override { return skip_; }
    void setSkipSilence(bool on) override { skip_ = on; }

private:
    double speed_ = 1.0;
    bool skip_ = false;
};

struct PlayerSpeedTest : testing::Test, MainWindowFixture {
    std::unique_ptr<frmMain> openWith(const QByteArray& player) {
        settings("[Files]\nRecPath=" + recordings.path().toUtf8() + "\n[Player]\n" + player);
        auto window = open(speedEditor, lengths);
        button = window->findChild<QToolButton*>(QStringLiteral("cmdSnelheid"));
        EXPECT_NE(button, nullptr);
        return window;
    }
    QAction* item(frmMain& window, const char* name) {
        auto* found = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ZendarcSettings stored() const { return ZendarcSettings::read(settingsFile); }

    SpeedEditor speedEditor;
    QToolButton* button = nullptr;
};

} // namespace

TEST_F(PlayerSpeedTest, AStartPlaysAtTheStoredSpeedWhenTheEditorOffersIt) {
    const struct {
        QByteArray line;
        double speed;
        QString shown;
    } rows[] = {
        {"Speed=1.5", 1.5, QStringLiteral("1,5×")},  {"Speed=0,75", 0.75, QStringLiteral("0,75×")},
        {"Speed= 3 ", 3.0, QStringLiteral("3×")},    {"Speed=2.5", 1.0, QStringLiteral("1×")},
        {"Speed=snel", 1.0, QStringLiteral("1×")},   {"Speed=", 1.0, QStringLiteral("1×")},
        {"Doorlopend=0", 1.0, QStringLiteral("1×")},
    };
    for (const auto& row : rows) {
        speedEditor.setPlaybackSpeed(2.0);
        auto window = openWith(row.line + "\n");
        EXPECT_EQ(speedEditor.playbackSpeed(), row.speed) << row.line.constData();
        EXPECT_EQ(button->text(), row.shown) << row.line.constData();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                  row.shown);
    }
}

TEST_F(PlayerSpeedTest, MenuOffersTheSpeedsAndKeepsTheChoice) {
    auto window = openWith("Speed=1\n");
    QStringList texts;
    for (QAction* action : button->menu()->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("0,5×"), QStringLiteral("0,75×"), QStringLiteral("1×"),
                           QStringLiteral("1,25×"), QStringLiteral("1,5×"), QStringLiteral("2×"),
                           QStringLiteral("3×"), QStringLiteral("Langzamer"),
                           QStringLiteral("Sneller"), QStringLiteral("Stilte overslaan")}));
    item(*window, "mnuSnelheid200")->trigger();
    EXPECT_EQ(speedEditor.playbackSpeed(), 2.0);
    EXPECT_EQ(button->text(), QStringLiteral("2×"));
    EXPECT_TRUE(item(*window, "mnuSnelheid200")->isChecked());
    EXPECT_FALSE(item(*window, "mnuSnelheid100")->isChecked());
    EXPECT_EQ(stored().playbackSpeed, QStringLiteral("2"));

    item(*window, "mnuSnelheid75")->trigger();
    EXPECT_EQ(stored().playbackSpeed, QStringLiteral("0.75"));
    // The window opened again plays at the kept speed.
    window.reset();
    speedEditor.setPlaybackSpeed(1.0);
    window = open(speedEditor, lengths);
    EXPECT_EQ(speedEditor.playbackSpeed(), 0.75);
}

TEST_F(PlayerSpeedTest, BracketKeysStepThroughTheSpeedsAndStopAtTheEnds) {
    auto window = openWith("Speed=1.25\n");
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        Qt::Key key;
        int presses;
        double speed;
    } steps[] = {{Qt::Key_BracketRight, 1, 1.5},
                 {Qt::Key_BracketRight, 3, 3.0},
                 {Qt::Key_BracketLeft, 1, 2.0},
                 {Qt::Key_BracketLeft, 9, 0.5},
                 {Qt::Key_BracketRight, 2, 1.0}};
    for (const auto& step : steps) {
        for (int press = 0; press < step.presses; ++press)
            QTest::keyClick(window.get(), step.key);
        EXPECT_EQ(speedEditor.playbackSpeed(), step.speed);
        EXPECT_EQ(button->text(), PlayerSpeedControl::speedText(step.speed));
        EXPECT_EQ(stored().playbackSpeed.toDouble(), step.speed);
    }
}

TEST_F(PlayerSpeedTest, SilenceSkipIsSwitchedInTheMenuAndKept) {
    auto window = openWith("SkipSilence=1\n");
    QAction* skip = item(*window, "mnuStilteOverslaan");
    EXPECT_TRUE(skip->isCheckable());
    EXPECT_TRUE(skip->isChecked());
    EXPECT_TRUE(speedEditor.skipsSilence());
    skip->trigger();
    EXPECT_FALSE(speedEditor.skipsSilence());
    EXPECT_FALSE(stored().skipSilence);
    skip->trigger();
    EXPECT_TRUE(speedEditor.skipsSilence());
    EXPECT_TRUE(stored().skipSilence);
    EXPECT_TRUE(messages.messages().isEmpty());
}

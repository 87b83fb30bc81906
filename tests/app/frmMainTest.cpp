// The main window: its controls, captions, tooltips and menus, the load steps for each kind
// of setting, the menu commands, and the buttons that lead to the other windows.
#include "app/MainWindowFixture.h"
#include "app/frmSplash.h"
#include "archive/BroadcastLookup.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "recordings/FileList.h"
#include "settings/IniFile.h"
#include "support/QtPrinters.h"
#include "ui/LedGauge.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

namespace {

// Deriving from the fixture as well lets the tests use its members, such as messages, dialogs,
// state and editor, without a prefix.
struct MainWindowTest : testing::Test, MainWindowFixture {
    // Finds a child by both type and object name, so a control of another class counts as missing.
    // A miss is only recorded as a failure and null is still returned; the name is therefore
    // reported before a caller uses the pointer.
    template <typename T> T* control(frmMain& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

const QString MissingFolderText =
    QStringLiteral("Geef eerst de locatie op waar zich de geluidsbestanden bevinden");

// Objects given to deleteLater are destroyed when their DeferredDelete event is delivered. The
// tests run no event loop of their own, so this delivers those events for all receivers; a check
// on a deleted window has to come after it.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(MainWindowTest, HasEveryControlCaptionAndTooltip) {
    auto window = build();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zendarc"));
    // The central widget is measured instead of the window, so the height of the menu bar does not
    // count.
    EXPECT_EQ(window->centralWidget()->size(), QSize(647, 659));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(control<QGroupBox>(*window, "Frame2")->title(), QString());
    EXPECT_EQ(control<QGroupBox>(*window, "Frame1")->title(), QStringLiteral("AudioSpeler"));
    // These three calls need no further check: control() itself reports a name that is missing or
    // belongs to another class.
    control<MonthCalendar>(*window, "monMaand");
    control<PlayButton>(*window, "butPlay");
    control<TimeDisplay>(*window, "disTijd");
    EXPECT_EQ(control<LedPanel>(*window, "MMPanelX1")->backColor(), QColor(Qt::black));
    auto* ledInfo = control<LedLabel>(*window, "ledInfo");
    EXPECT_EQ(ledInfo->widthInChars(), 25);
    EXPECT_EQ(ledInfo->text(), QString());
    for (const char* name : {"lblFile", "lblFormat"})
        EXPECT_EQ(control<QLabel>(*window, name)->text(), QString()) << name;
    auto* levLeft = control<LedGauge>(*window, "levLeft");
    auto* levRight = control<LedGauge>(*window, "levRight");
    EXPECT_EQ(levLeft->barColor(), QColor(255, 255, 0));
    EXPECT_LT(levLeft->y(), levRight->y());
    QWidget* view = window->findChild<QWidget*>(QStringLiteral("AudioEditor"));
    // The editor supplies its own view and the window has to adopt that very widget, so the
    // pointers are compared. It is an ASSERT because the view is dereferenced below.
    ASSERT_EQ(view, editor.view());
    // A child counts as visible only when its window is shown, so the window must be shown before
    // the view is checked.
    window->show();
    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->y(), control<QGroupBox>(*window, "Frame1")->geometry().bottom());
    EXPECT_GE(view->width(), 600);

    for (int hour = 0; hour < 24; ++hour) {
        auto* panel = control<LedPanel>(*window, qPrintable(QStringLiteral("panUur%1").arg(hour)));
        // The modulo wraps the last caption round midnight: panel 22 reads "22 - 23 uur" and panel
        // 23 reads "23 - 0 uur".
        EXPECT_EQ(panel->caption(), QStringLiteral("%1 - %2 uur").arg(hour).arg((hour + 1) % 24));
        EXPECT_EQ(panel->toolTip(), QStringLiteral("Klik op het gewenste uur"));
        EXPECT_EQ(panel->backColor(), QColor(Qt::black));
        EXPECT_EQ(panel->foreColor(), QColor(255, 255, 0));
        EXPECT_EQ(panel->index(), hour);
        // Measures the caption in the panel's own font and keeps 4 pixels of the width free; a
        // longer caption or larger font fails here instead of being cut off on screen.
        EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(panel->caption()),
                  panel->width() - 4)
            << "caption cut off: " << panel->caption().toStdString();
        // A screen reader has to get the same caption and tooltip that are visible on the panel.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(panel);
        EXPECT_EQ(face->text(QAccessible::Name), panel->caption());
        EXPECT_EQ(face->text(QAccessible::Description), panel->toolTip());
    }
    auto* first = control<LedPanel>(*window, "panUur0");
    auto* sixth = control<LedPanel>(*window, "panUur5");
    auto* seventh = control<LedPanel>(*window, "panUur6");
    // Panels 0 and 5 share a row and panel 6 lies lower, which fits six hours to a row.
    EXPECT_EQ(first->y(), sixth->y());
    EXPECT_GT(sixth->x(), first->x());
    EXPECT_GT(seventh->y(), first->y());

    // Object name, tooltip and spoken name, listed in the order of the buttons from left to right.
    // The last two have no tooltip but still need a spoken name, because the buttons show only an
    // icon.
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"cmdExport", "Exporteer de geselecteerde opname", "Exporteren"},
        {"cmdBurn", "Schrijf de geselecteerde opname naar audio-cd", "Naar audio-cd schrijven"},
        {"cmdZoomIn", "Inzoomen op het geseleceteerde gedeelte", "Inzoomen"},
        {"cmdZoomOut", "Uitzoomen", "Uitzoomen"},
        {"cmdFullZoomOut", "Bestand volledig weergeven", "Volledig weergeven"},
        {"Command1", "", "Herhaald afspelen"},
        {"cmdStop", "", "Stoppen"},
    };
    // Starts below zero so that a first button at x = 0 passes; after that each button must lie to
    // the right of the one before it.
    int left = -1;
    for (const auto& [name, tip, spoken] : buttons) {
        auto* button = control<QPushButton>(*window, name);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip)) << name;
        EXPECT_EQ(button->text(), QString()) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->width(), button->height()) << name;
        EXPECT_GT(button->x(), left) << name;
        left = button->x();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
                  QString::fromLatin1(tip));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                  QString::fromLatin1(spoken));
    }
}

TEST_F(MainWindowTest, HasTheThreeMenusWithTheirItems) {
    auto window = build();
    struct Item {
        const char* name;
        const char* text;
    };
    const std::tuple<const char*, const char*, std::vector<Item>> menus[] = {
        {"mnuProg",
         "&Programma",
         {{"mnuGaNaar", "&Ga naar tijd ..."}, {"mnuAfsluiten", "&Afsluiten"}}},
        {"mnuSetup",
         "&Instellingen",
         {{"mnuSetupAlg", "Algemeen"},
          {"mnuDoorlopend", "Doorlopend"},
          {"mnuLuidheid", "Luidheid tonen"}}},
        {"mnuInfo", "I&nfo", {{"mnuSplash", "&Omtrent dit programma"}}},
    };
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const auto& [menuName, title, items] = menus[index];
        auto* menu = control<QMenu>(*window, menuName);
        EXPECT_EQ(bar[index], menu->menuAction());
        EXPECT_EQ(menu->title(), QString::fromLatin1(title));
        ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(items.size()));
        for (std::size_t item = 0; item < items.size(); ++item) {
            const QAction* action = menu->actions()[static_cast<qsizetype>(item)];
            EXPECT_EQ(action->objectName(), QString::fromLatin1(items[item].name));
            EXPECT_EQ(action->text(), QString::fromLatin1(items[item].text));
        }
    }
    EXPECT_EQ(control<QAction>(*window, "mnuGaNaar")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(control<QAction>(*window, "mnuDoorlopend")->isCheckable());
}

// Follows the whole first start: the message, then the folder dialog with the splash still
// showing, then the rest of the load even though the dialog yields no usable folder.
TEST_F(MainWindowTest, FirstStartWithoutSettingsAsksForTheFolderThenOpens) {
    auto window = build();
    // The splash has no parent, and the QPointer becomes null once it is destroyed; that is how
    // the end of the test sees that loading disposed of it.
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    // Starts as true so that the check below also fails when no message arrives. While the queued
    // dialog handler is still pending, the dialog has not been opened, and the message handler
    // sets this to false.
    bool dialogShownBeforeMessage = true;
    messages.onMessage(
        [&](const RecordedMessage&) { dialogShownBeforeMessage = dialogs.pending() == 0; });
    QString shownInDialog;
    // This handler gets the open dialog, so it can see the text and the splash as they are at that
    // moment. It changes nothing, so the dialog closes with the text it was given.
    dialogs.enqueue([&](QDialog& dialog) {
        shownInDialog = dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))->text();
        EXPECT_TRUE(splash && splash->isVisible());
    });

    window->Form_Load(splash);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, MissingFolderText);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Mededeling"));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(dialogShownBeforeMessage);
    EXPECT_EQ(dialogs.shownDialogs(), QStringList{QStringLiteral("frmPath")});
    // With nothing stored the folder is a single space, not an empty string; dialog and state both
    // have to keep it untrimmed.
    EXPECT_EQ(shownInDialog, QStringLiteral(" "));
    EXPECT_EQ(state.RecordingsFolder, QStringLiteral(" "));
    // A single space is not an existing folder, so the file list stays on the working folder.
    EXPECT_EQ(window->File1().path(), QDir::currentPath());
    // Calendar and lookup must agree on the starting day; the lookup writes 5 March 2026 with the
    // day first, as 05-03-2026.
    EXPECT_EQ(control<MonthCalendar>(*window, "monMaand")->date(), QDate(2026, 3, 5));
    EXPECT_EQ(window->lookup().SelectedDateText(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(editor.calls(), (QStringList{QStringLiteral("DisplayElementA 2"),
                                           QStringLiteral("DisplayElementB 3")}));
    // The splash may still be waiting for its deferred deletion, so the events are delivered
    // before the pointer is tested.
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    // Closing the dialog without an existing folder must not create a settings file.
    EXPECT_EQ(QFile::exists(settingsFile), false);
}

TEST_F(MainWindowTest, AStoredFolderThatNoLongerExistsAsksAgainAndKeepsItsValue) {
    const QString gone = recordings.filePath(QStringLiteral("verdwenen"));
    // Written with CR LF line ends, so the comparisons with the plain path below also show that no
    // carriage return sticks to the value.
    settings("[Files]\r\nRecPath=" + gone.toUtf8() + "\r\n");
    auto window = build();
    QString shownInDialog;
    dialogs.enqueue([&](QDialog& dialog) {
        shownInDialog = dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))->text();
        // The stored value must already be in the state while the dialog is open, not only after
        // it closes.
        EXPECT_EQ(state.RecordingsFolder, gone);
    });
    // Loading without a splash is allowed, so null is passed here.
    window->Form_Load(nullptr);
    EXPECT_EQ(messages.texts(), QStringList{MissingFolderText});
    EXPECT_EQ(shownInDialog, gone);
    EXPECT_EQ(state.RecordingsFolder, gone);
    EXPECT_EQ(window->File1().path(), QDir::currentPath());
}

TEST_F(MainWindowTest, AFolderGivenInTheStartupDialogIsUsedAtOnce) {
    auto window = build();
    dialogs.enqueue([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))->setText(recordings.path());
    });
    window->Form_Load(nullptr);
    EXPECT_EQ(window->File1().path(), recordings.path());
    // An IniFile that was given no file, section or key yields an empty value, so the path read
    // below must come from the settings file.
    EXPECT_EQ(IniFile().value(), QString());
    IniFile stored;
    stored.setFile(settingsFile);
    stored.setSection(QStringLiteral("Files"));
    stored.setKey(QStringLiteral("RecPath"));
    EXPECT_EQ(stored.value(), recordings.path());
}

TEST_F(MainWindowTest, AnExistingFolderWithATrailingSeparatorIsUsedUnchanged) {
    // Declared before the window so that it is destroyed after it. The real editor is used here to
    // read an actual format, which is why a playable tone is written instead of a single byte.
    FfmpegAudioEditor realEditor;
    const QString folder = recordings.path() + u'/';
    settings("[Files]\nRecPath=" + folder.toUtf8() + "\n");
    // The name holds day, month, year and hour: 0403202608 is 4 March 2026, hour 8. That is why
    // the test picks that date and clicks panUur8.
    ASSERT_TRUE(fixtures::makeTone(recordings.filePath(QStringLiteral("0403202608.wav"))));
    auto window = build(realEditor);
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    window->Form_Load(splash);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(dialogs.shownDialogs().isEmpty());
    // State and file list must both keep the trailing separator; stripping it in one of them would
    // change the path that is built further down.
    EXPECT_EQ(state.RecordingsFolder, folder);
    EXPECT_EQ(window->File1().path(), folder);
    EXPECT_EQ(realEditor.DisplayElementAMode(), 2);
    EXPECT_EQ(realEditor.DisplayElementBMode(), 3);
    flushDeletes();
    EXPECT_TRUE(splash.isNull());

    // Nothing is looked up until an hour is clicked; then the path keeps both separators.
    EXPECT_EQ(control<LedLabel>(*window, "ledInfo")->text(), QString());
    control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
    control<LedPanel>(*window, "panUur8")->click();
    EXPECT_EQ(control<LedLabel>(*window, "ledInfo")->text(), QStringLiteral("1 opname gevonden"));
    EXPECT_EQ(control<QLabel>(*window, "lblFile")->text(),
              folder + QStringLiteral("/0403202608.wav"));
    EXPECT_EQ(control<QLabel>(*window, "lblFormat")->text(), realEditor.FormatDescription());
    EXPECT_TRUE(realEditor.FormatDescription().contains(QStringLiteral("44100 Hz")));
}

TEST_F(MainWindowTest, ChangingTheFolderSearchesOnlyAtTheNextChoice) {
    QTemporaryDir other;
    recordingsNamed({QStringLiteral("0403202608a.wav")});
    ASSERT_TRUE(fixtures::writeBytes(other.filePath(QStringLiteral("0403202608b.wav")), "x"));
    auto window = open();
    control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
    control<LedPanel>(*window, "panUur8")->click();
    auto* lblFile = control<QLabel>(*window, "lblFile");
    const QString loaded = lblFile->text();

    dialogs.enqueue([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))->setText(other.path());
    });
    window->mnuSetupAlg_Click();
    EXPECT_EQ(dialogs.shownDialogs().last(), QStringLiteral("frmPath"));
    EXPECT_EQ(lblFile->text(), loaded);
    EXPECT_EQ(window->File1().path(), other.path());
    control<LedPanel>(*window, "panUur8")->click();
    EXPECT_EQ(lblFile->text(), other.path() + QStringLiteral("/0403202608b.wav"));
}

TEST_F(MainWindowTest, AboutShowsTheSplashWithTheVersionAndTheSettingsFileEachTime) {
    auto window = build();
    // The second round shows that the command still works after the first splash has been closed
    // and deleted.
    for (int time = 0; time < 2; ++time) {
        window->mnuSplash_Click();
        frmSplash* splash = nullptr;
        // The command returns no pointer, so the splash is searched for among the top-level
        // windows; hidden ones are skipped.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<frmSplash*>(top);
                candidate && candidate->isVisible())
                splash = candidate;
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
                  QStringLiteral("1.2.0"));
        auto* settings = splash->findChild<QLabel*>(QStringLiteral("lblSettings"));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->text(), QStringLiteral("Instellingen: ") + settingsFile);
        splash->close();
        flushDeletes();
    }
}

TEST_F(MainWindowTest, AfsluitenClosesEveryWindow) {
    auto window = build();
    window->show();
    // A window without any relation to the main one shows that the command closes more than its
    // own window.
    QWidget other;
    other.show();
    window->findChild<QAction*>(QStringLiteral("mnuAfsluiten"))->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindowTest, CdButtonOpensTheCdWindowOnceARecordingWasLoadedExportAlways) {
    recordingsNamed({QStringLiteral("0403202608.wav")});
    auto window = open();
    auto* burn = control<QPushButton>(*window, "cmdBurn");
    burn->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kies eerst een uitzending !")});
    EXPECT_EQ(cdWriterOpened, 0);
    control<QPushButton>(*window, "cmdExport")->click();
    EXPECT_EQ(exportOwners, QList<QWidget*>{window.get()});

    control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
    control<LedPanel>(*window, "panUur8")->click();
    burn->click();
    burn->click();
    EXPECT_EQ(cdWriterOpened, 2);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(MainWindowTest, PlayButtonAndEditorEventsAreWired) {
    recordingsNamed({QStringLiteral("0403202608a.wav"), QStringLiteral("0403202608b.wav")});
    auto window = open();
    control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
    control<LedPanel>(*window, "panUur8")->click();
    auto* player = control<PlayButton>(*window, "butPlay");
    editor.clearCalls();
    player->press(PlayButton::Next);
    EXPECT_EQ(control<QLabel>(*window, "lblFile")->text(),
              recordings.path() + QStringLiteral("/0403202608b.wav"));
    player->press(PlayButton::Play);
    control<QPushButton>(*window, "Command1")->click();
    control<QPushButton>(*window, "cmdZoomIn")->click();
    EXPECT_EQ(editor.calls().mid(2),
              (QStringList{QStringLiteral("Play 2"), QStringLiteral("Stop"),
                           QStringLiteral("Play 3"), QStringLiteral("ZoomIn")}));
    Q_EMIT editor.LevelChanged(40, 60);
    EXPECT_EQ(control<LedGauge>(*window, "levRight")->value(), 60);
}

TEST_F(MainWindowTest, AWindowWithoutTheExportOrCdWriterActionIsRefused) {
    const auto withActions = [this](std::function<void(QWidget*)> openExport,
                                    std::function<void()> showCdWriter) {
        MainWindowServices chosen = services();
        chosen.openExport = std::move(openExport);
        chosen.showCdWriter = std::move(showCdWriter);
        return chosen;
    };
    EXPECT_THROW(frmMain(withActions({}, [] {})), std::invalid_argument);
    EXPECT_THROW(frmMain(withActions([](QWidget*) {}, {})), std::invalid_argument);
    EXPECT_NO_THROW(frmMain(withActions([](QWidget*) {}, [] {})));
    MainWindowServices withoutLengths = withActions([](QWidget*) {}, [] {});
    withoutLengths.durations = nullptr;
    EXPECT_THROW(frmMain(std::move(withoutLengths)), std::invalid_argument);
}

// The count and the loaded path come from one folder: the one the file list searched, also
// when the recordings folder names one that does not exist.
TEST_F(MainWindowTest, TheLookupPathAndCountUseTheSearchedFolderAfterAFolderThatDoesNotExist) {
    const QString recording = recordings.filePath(QStringLiteral("0403202608a.wav"));
    const QString second = recordings.filePath(QStringLiteral("0403202608b.wav"));
    const QString gone = recordings.filePath(QStringLiteral("verdwenen"));
    const auto typeInDialog = [this](const QString& folder) {
        dialogs.enqueue([folder](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))->setText(folder);
        });
    };
    struct Case {
        const char* name;
        std::function<void()> setUp; // before the window loads
        std::function<void(frmMain&)> afterLoad;
    };
    const Case cases[] = {
        {"a folder that does not exist typed in Algemeen",
         [&] { settings("[Files]\nRecPath=" + recordings.path().toUtf8() + "\n"); },
         [&](frmMain& window) {
             typeInDialog(gone);
             window.mnuSetupAlg_Click();
         }},
        {"a stored folder gone at start and left so in the dialog",
         [&] {
             settings("[Files]\nRecPath=" + gone.toUtf8() + "\n");
             typeInDialog(gone);
             QDir::setCurrent(recordings.path());
         },
         [](frmMain&) {}},
    };
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(fixtures::writeBytes(recording, "x"));
    ASSERT_TRUE(fixtures::writeBytes(second, "x"));
    for (const Case& row : cases) {
        row.setUp();
        auto window = open();
        row.afterLoad(*window);
        QDir::setCurrent(workingFolder);
        ASSERT_EQ(state.RecordingsFolder, gone) << row.name;
        control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
        control<LedPanel>(*window, "panUur8")->click();
        EXPECT_EQ(control<LedLabel>(*window, "ledInfo")->text(),
                  QStringLiteral("2 opnames gevonden"))
            << row.name;
        EXPECT_EQ(control<QLabel>(*window, "lblFile")->text(), recording) << row.name;
        EXPECT_EQ(state.CurrentRecordingPath, recording) << row.name;
        EXPECT_EQ(editor.calls().last(), QStringLiteral("LoadFile ") + recording) << row.name;
        control<PlayButton>(*window, "butPlay")->press(PlayButton::Next);
        EXPECT_EQ(control<QLabel>(*window, "lblFile")->text(), second) << row.name;
        EXPECT_EQ(state.CurrentRecordingPath, second) << row.name;
    }
}

TEST_F(MainWindowTest, ClosingAlgemeenKeepsTheLoadedRecordingAndItsPlaceInTheHour) {
    recordingsNamed({QStringLiteral("0403202608a.wav"), QStringLiteral("0403202608b.wav"),
                     QStringLiteral("0403202608c.wav")});
    auto window = open();
    control<MonthCalendar>(*window, "monMaand")->setDate(QDate(2026, 3, 4));
    control<LedPanel>(*window, "panUur8")->click();
    auto* player = control<PlayButton>(*window, "butPlay");
    auto* lblFile = control<QLabel>(*window, "lblFile");
    const auto loaded = [&](const char* letter) {
        return recordings.filePath(QStringLiteral("0403202608%1.wav").arg(QLatin1String(letter)));
    };
    player->press(PlayButton::Next);
    ASSERT_EQ(lblFile->text(), loaded("b"));

    // Unchanged, and with the same folder typed with a trailing separator.
    window->mnuSetupAlg_Click();
    EXPECT_EQ(window->File1().currentName(), QStringLiteral("0403202608b.wav"));
    player->press(PlayButton::Next);
    EXPECT_EQ(lblFile->text(), loaded("c"));
    EXPECT_FALSE(player->NextEnabled());
    EXPECT_TRUE(player->PreviousEnabled());

    dialogs.enqueue([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"))
            ->setText(recordings.path() + u'/');
    });
    window->mnuSetupAlg_Click();
    player->press(PlayButton::Previous);
    EXPECT_EQ(lblFile->text(), recordings.path() + QStringLiteral("//0403202608b.wav"));
    EXPECT_TRUE(player->NextEnabled());
    EXPECT_TRUE(player->PreviousEnabled());
}

// The write dialog against a writer whose state each test sets: layout and texts, the
// options and their mirror in the writer, the speed probe, and the progress display for
// every kind of report, including reports a well-behaved recorder never sends.
#include "cdwriter/frmWrite.h"

#include "cdwriter/WriteDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace writedialog_test;

namespace {

constexpr const char* CdWritten = "CD is geschreven !";

// Each test gets its own writer and dialog. The tests play the recorder: they set the writer's
// fields, call report() or emit its error signal, and then read the controls.
class WriteDialog : public testing::Test {
protected:
    // Reports refer to these tracks by index from 0, so track 1 is twee.mp3. The body runs after
    // the rig is built but before any test opens the dialog.
    WriteDialog() {
        writer.tracks = {QStringLiteral("/opnamen/een.wav"), QStringLiteral("/opnamen/twee.mp3"),
                         QStringLiteral("/opnamen/drie.ogg")};
    }

    QPushButton* button(const char* name) { return rig->control<QPushButton>(name); }
    QString label(const char* name) { return rig->text(name); }
    // ProgressBar1 shows the progress of the write. The speed probe has a bar of its own,
    // ProgressBar2.
    int bar() { return rig->control<QProgressBar>("ProgressBar1")->value(); }

    // Opens the dialog and starts a write; the writer is then in its analysing phase.
    void startWrite() {
        // Opening comes first because it fills the options and runs the speed probe, which is
        // finished by the time the button is clicked.
        rig->open();
        rig->click("cmdWrite");
        // A failure here returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(rig->dialog->isWriting());
    }

    // Covers the controls that a write changes, and the host's error flag. Messages are not looked
    // at, since they differ by the way a write ended and each test compares them itself.
    void expectIdle() {
        EXPECT_FALSE(rig->dialog->isWriting());
        EXPECT_EQ(label("lblDriveStatus"), QStringLiteral("Idle"));
        EXPECT_EQ(label("lblPhase"), QString());
        EXPECT_EQ(label("lblStatus"), QString());
        EXPECT_EQ(label("lblTime"), QStringLiteral("00:00:00"));
        EXPECT_EQ(label("lblDriveEstBlocks"), QStringLiteral("0"));
        EXPECT_EQ(label("lblDriveWriteBlocks"), QStringLiteral("0"));
        EXPECT_EQ(label("lblDriveBuffer"), QStringLiteral("0"));
        EXPECT_EQ(bar(), 0);
        // Differs from the "Schrijven" of a dialog that has not written yet, so the reset does not
        // simply restore the opening state.
        EXPECT_EQ(rig->dialog->windowTitle(), QStringLiteral("Write"));
        EXPECT_TRUE(button("cmdWrite")->isEnabled());
        EXPECT_TRUE(button("cmdCancel")->isEnabled());
        EXPECT_TRUE(rig->control<QComboBox>("cmbSpeed")->isEnabled());
        EXPECT_FALSE(rig->host.errOperation());
        EXPECT_EQ(rig->dialog->cursor().shape(), Qt::ArrowCursor);
    }

    // Must stay declared before the rig, which is built on it. Members are destroyed in reverse
    // order, so the writer outlives the dialog that uses it.
    ScriptedWriter writer;
    std::unique_ptr<WriteDialogRig> rig = std::make_unique<WriteDialogRig>(writer);
};

// The dialog is examined before it is ever opened. That is why lblStatus still has its design text
// and the title is still the opening one.
TEST_F(WriteDialog, DesignTextsToolTipsAndGeometry) {
    EXPECT_EQ(rig->dialog->windowTitle(), QStringLiteral("Schrijven"));
    EXPECT_EQ(rig->dialog->size(), QSize(568, 276));
    EXPECT_FALSE(rig->dialog->windowFlags() & Qt::WindowCloseButtonHint);

    const std::pair<const char*, const char*> captions[] = {
        {"Frame1", "Schrijfopties"},
        {"Frame2", "Snelheidsopties"},
        {"frmProgress", "Voortgang"},
        {"frmAdvancedOptions", "Geavanceerde opties"},
        {"chkFinalizeCD", "Finaliseer de CD (de CD wordt afgesloten)"},
        {"chkTestWrite", "Schrijftest uitvoeren"},
        {"Label1", "Snelheid :"},
        {"lblCDSpeed", "(CD 1x = 176 400 bytes/sec)"},
        {"cmdWrite", "Schrijf"},
        {"cmdAdvanced", "Geavanceerd >>"},
        {"cmdCancel", "Annuleren"},
        {"lblStatus", "SCHRIJFT : C:\\My Music\\Track 01.mp3"},
        {"Label7", "Bewerking :"},
        {"lblDriveStatus", "Idle"},
        {"Label33", "Bewerkings-fase :"},
        {"lblPhase", ""},
        {"Label8", "Schrijftijd :"},
        {"lblTime", "00:00:00"},
        {"Label27", "Blokken berekend :"},
        {"lblDriveEstBlocks", "0"},
        {"Label29", "Blokken geschreven :"},
        {"lblDriveWriteBlocks", "0"},
        {"Label31", "Buffer gebruik (%):"},
        {"lblDriveBuffer", "0"},
        {"Label2", "Drive writing method: "},
        {"Label3", "(It is strongly recommended to change these settings only if you have an old "
                   "model of CD drive or in case it is not fully MMC-compliant and writing process "
                   "does not completes successfully using default autodetect setting.)"},
        {"optWriteMethodAuto", "AUTO (Recommended)"},
        {"optWriteMethodManual", "Manual:"},
    };
    for (const auto& [name, caption] : captions) {
        // Looking up by QWidget accepts any kind of control. The casts below then decide where its
        // caption is kept.
        QWidget* widget = rig->control<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        QString shown;
        // A group box keeps its caption in title(), a label and a button in text(). A control of
        // any other kind would leave the string empty and fail against a non-empty caption.
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            shown = box->title();
        else if (auto* text = qobject_cast<QLabel*>(widget)) {
            shown = text->text();
            // Track paths reach these labels; they must show as typed, never as markup.
            EXPECT_EQ(text->textFormat(), Qt::PlainText) << name;
        } else if (auto* clickable = qobject_cast<QAbstractButton*>(widget))
            shown = clickable->text();
        EXPECT_EQ(shown, QString::fromUtf8(caption)) << name;
        // Screen readers get the accessible name, so it has to equal the visible caption, even
        // where that is empty.
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(caption)) << name;
    }

    const std::pair<const char*, const char*> toolTips[] = {
        {"cmbSpeed", "Burn Speed"},
        {"cmbManualWriteMethod",
         "Select the write  method from this list recommended only if your drive is old or "
         "exotic model and it is don't write using write method AUTO."},
    };
    for (const auto& [name, tip] : toolTips) {
        EXPECT_EQ(rig->control<QWidget>(name)->toolTip(), QString::fromUtf8(tip)) << name;
        // The same text is set a second time as the description, because a tool tip alone only
        // helps those who use a mouse.
        EXPECT_EQ(rig->control<QWidget>(name)->accessibleDescription(), QString::fromUtf8(tip));
    }

    // The position carries meaning: index 0 stands for method 1 and index 3 for method 4.
    // Reordering the items would send another method to the writer.
    auto* methods = rig->control<QComboBox>("cmbManualWriteMethod");
    ASSERT_EQ(methods->count(), 4);
    EXPECT_EQ(methods->itemText(0), QStringLiteral("Method 1: simple raw writing"));
    EXPECT_EQ(methods->itemText(1), QStringLiteral("Method 2: forcing unit access"));
    EXPECT_EQ(methods->itemText(2), QStringLiteral("Method 3: synchronizing cash"));
    EXPECT_EQ(methods->itemText(3),
              QStringLiteral("Method 4: switching off OPC (i.e. some Lite-Ons)"));
    EXPECT_FALSE(methods->isEditable());
    EXPECT_FALSE(rig->control<QComboBox>("cmbSpeed")->isEditable());

    // The advanced panel lies below the client area, but for its top 30 twips, until it
    // is unfolded.
    EXPECT_EQ(rig->control<QWidget>("frmAdvancedOptions")->y(), rig->dialog->height() - 2);
    EXPECT_TRUE(rig->control<QWidget>("ProgressBar2")->isHidden());
}

TEST_F(WriteDialog, EveryCaptionFitsItsControl) {
    // Used twice, folded and unfolded, because captions change with the state: the button to
    // unfold gets another text and the method list another selection.
    const auto expectEverythingFits = [this] {
        for (QWidget* widget : rig->dialog->findChildren<QWidget*>()) {
            auto* text = qobject_cast<QLabel*>(widget);
            // A wrapped label grows downwards, so the height it needs at its present width is
            // measured. Its width hint says little about whether the text fits.
            if (text && text->wordWrap()) {
                EXPECT_LE(text->heightForWidth(text->width()), text->height())
                    << widget->objectName().toStdString();
                continue;
            }
            // Push buttons, check boxes and radio buttons all derive from QAbstractButton, so this
            // one cast covers them.
            if (text || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QComboBox*>(widget)) {
                EXPECT_LE(widget->sizeHint().width(), widget->width())
                    << widget->objectName().toStdString();
            }
        }
    };
    rig->open();
    expectEverythingFits();
    // Unfolded, with the longest manual method chosen.
    rig->click("cmdAdvanced");
    rig->click("optWriteMethodManual");
    // No activated signal is needed here, since only the displayed text matters and not the
    // writer's method.
    rig->control<QComboBox>("cmbManualWriteMethod")->setCurrentIndex(3);
    expectEverythingFits();
}

TEST_F(WriteDialog, LoadingSetsTheWriterToAutomaticMethod) {
    writer.method = 3;
    // A second dialog is built on the same writer after the method was changed. It must bring the
    // writer back to method 0 without being opened.
    WriteDialogRig other(writer);
    EXPECT_EQ(writer.method, 0);
    EXPECT_TRUE(other.control<QRadioButton>("optWriteMethodAuto")->isChecked());
    EXPECT_FALSE(other.control<QComboBox>("cmbManualWriteMethod")->isEnabled());
    EXPECT_EQ(other.control<QComboBox>("cmbManualWriteMethod")->currentIndex(), 0);
}

// Opening the dialog requests the speeds from 64 down to 1 and lists those that the writer then
// reports back unchanged. The answer function plays the recorder: it turns the requested speed
// into the reported one.
TEST_F(WriteDialog, SpeedProbeKeepsTheSpeedsWhoseReadBackMatches) {
    struct Case {
        const char* recorder;
        std::function<int(int)> answer;
        QStringList entries;
        int speedAfterwards;
    };
    QStringList allSpeeds;
    for (int speed = 64; speed >= 1; --speed)
        allSpeeds.append(QString::number(speed));
    // In the third row the requests 64 to 49 all read back 48 and are dropped, 48 matches, 47 to
    // 17 read back 16, 16 matches, and below that only 4 matches. The list becomes 48, 16, 4.
    const Case cases[] = {
        {"accepts every speed", [](int requested) { return requested; }, allSpeeds, 64},
        {"always runs at its maximum", [](int) { return 24; }, {QStringLiteral("24")}, 24},
        {"rounds down to its steps",
         [](int requested) { return requested >= 48   ? 48
                                    : requested >= 16 ? 16
                                                      : 4; },
         {QStringLiteral("48"), QStringLiteral("16"), QStringLiteral("4")},
         48},
        // Nothing matches: the list stays empty and the last request, speed 1, stays.
        {"never confirms a speed", [](int) { return 0; }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorder);
        writer.speedAnswer = c.answer;
        // One dialog serves all the cases, so the requests are cleared before each opening. The
        // combo box has to be refilled by the dialog itself.
        writer.speedRequests.clear();
        rig->open();
        auto* speeds = rig->control<QComboBox>("cmbSpeed");
        QStringList shown;
        for (int i = 0; i < speeds->count(); ++i)
            shown.append(speeds->itemText(i));
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(speeds->currentIndex(), c.entries.isEmpty() ? -1 : 0);
        EXPECT_EQ(writer.speed, c.speedAfterwards);
        // Guards the at() calls in the loop, which must not go beyond the end of the list.
        ASSERT_GE(writer.speedRequests.size(), 64);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(writer.speedRequests.at(i), 64 - i);
        // The extra request comes from selecting the first entry, the highest accepted speed. With
        // an empty list there is nothing to select and the last probe remains the last request.
        EXPECT_EQ(writer.speedRequests.size(), c.entries.isEmpty() ? 64 : 65);
        EXPECT_TRUE(button("cmdCancel")->isEnabled());
        EXPECT_TRUE(rig->control<QWidget>("lblCDSpeed")->isVisibleTo(rig->dialog.get()));
        EXPECT_TRUE(rig->control<QWidget>("ProgressBar2")->isHidden());
        // While no write is running this button closes the dialog, so that the next case can open
        // it and probe again.
        rig->click("cmdCancel");
        EXPECT_FALSE(rig->dialog->isVisible());
    }
}

TEST_F(WriteDialog, EmptySpeedListAsksForSpeedFourAtWriteStart) {
    // Speed 4 reads back 0 and every other speed one higher than asked, so nothing ever matches
    // and the list stays empty.
    writer.speedAnswer = [](int requested) { return requested == 4 ? 0 : requested + 1; };
    rig->open();
    ASSERT_EQ(rig->control<QComboBox>("cmbSpeed")->count(), 0);
    // Drops the 64 requests of the probe, so that the comparison below sees only what the write
    // button asks for.
    writer.speedRequests.clear();
    rig->click("cmdWrite");
    EXPECT_EQ(writer.speedRequests, QList<int>{4});
}

TEST_F(WriteDialog, ProbeDisablesEverythingAndBlinksOncePerSecond) {
    rig->open();
    auto* manual = rig->control<QRadioButton>("optWriteMethodManual");
    // The manual method is chosen in a first showing, so that its combo box is enabled before the
    // probe. Otherwise its disabled state would prove nothing, nor would its return afterwards.
    manual->click();
    ASSERT_TRUE(rig->control<QComboBox>("cmbManualWriteMethod")->isEnabled());
    rig->click("cmdCancel");

    const char* options[] = {
        "cmbSpeed",    "cmdWrite",           "chkTestWrite",         "chkFinalizeCD",
        "cmdAdvanced", "optWriteMethodAuto", "optWriteMethodManual", "cmbManualWriteMethod",
        "cmdCancel"};
    QStringList statusAtProbe;
    QList<int> barAtProbe;
    bool allDisabled = true;
    QList<bool> waitCursor;
    // The writer calls this in the middle of each speed request, the one moment at which the
    // display during the probe can be observed. The references to the local variables require it
    // to run only within this test.
    writer.speedAnswer = [&](int requested) {
        for (const char* name : options)
            allDisabled = allDisabled && !rig->control<QWidget>(name)->isEnabled();
        waitCursor.append(rig->dialog->cursor().shape() == Qt::WaitCursor);
        statusAtProbe.append(label("lblStatus"));
        // Recorded before the bar is moved for the current probe: probe 1 still sees 0, and probe
        // 33 sees 32 * 100 / 64 = 50.
        barAtProbe.append(rig->control<QProgressBar>("ProgressBar2")->value());
        EXPECT_FALSE(rig->control<QWidget>("ProgressBar2")->isHidden());
        EXPECT_TRUE(rig->control<QWidget>("lblCDSpeed")->isHidden());
        // Moves the rig's clock and not real time, so the blinking is the same at every run and
        // the test need not wait.
        rig->clock.advanceMs(500);
        return requested;
    };
    // Second 0 of a minute: the very first call leaves the line as it is.
    rig->clock.set(QDateTime(QDate(2026, 3, 9), QTime(14, 1, 0)));
    rig->open();

    EXPECT_TRUE(allDisabled);
    // 64 probes, then the highest accepted speed is set once more by its selection.
    ASSERT_EQ(statusAtProbe.size(), 65);
    // The 65th request comes from the selection after the probe and is left out, because the
    // cursor is only promised for the probe itself.
    EXPECT_EQ(waitCursor.mid(0, 64), QList<bool>(64, true));
    // Each probe sees the bar as the probe before it left it: (64 - speed) * 100 / 64.
    for (int probe = 1; probe < 64; ++probe)
        EXPECT_EQ(barAtProbe.at(probe), (probe - 1) * 100 / 64) << probe;
    const QString waiting = QStringLiteral("Bepaalt de CD schrijfsnelheid, even geduld AUB...");
    // Half a second a probe, and each probe sees the line as the one before left it. The
    // first call is at second 0 of the minute and changes nothing; from then on the line
    // changes once a whole second has passed since its last change.
    const QStringList expected = {QString(), QString(), waiting, waiting,  QString(),
                                  QString(), waiting,   waiting, QString()};
    // With two probes to a second the text changes at every second probe: blank at 0 and 1,
    // waiting at 2 and 3, blank at 4 and 5, and so on.
    EXPECT_EQ(statusAtProbe.mid(0, expected.size()), expected);
    // The blinking may stop in either state, so the line has to be cleared expressly at the end.
    EXPECT_EQ(label("lblStatus"), QString());
    // The probe must give back the state from before it: with the manual method chosen, its combo
    // box is usable again too.
    EXPECT_TRUE(manual->isEnabled());
    EXPECT_TRUE(rig->control<QComboBox>("cmbManualWriteMethod")->isEnabled());
    EXPECT_EQ(rig->dialog->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WriteDialog, FinalizeBoxShowsWhatTheWriterReports) {
    rig->open();
    auto* finalize = rig->control<QCheckBox>("chkFinalizeCD");
    finalize->click();
    EXPECT_TRUE(writer.finalize);
    EXPECT_TRUE(finalize->isChecked());
    finalize->click();
    EXPECT_FALSE(writer.finalize);

    // From here the writer refuses the option. The click ticks the box at first, and the dialog
    // must take that back after asking the writer.
    writer.finalizeAllowed = false;
    finalize->click();
    EXPECT_FALSE(writer.finalize);
    EXPECT_FALSE(finalize->isChecked());

    // The box is read back from the writer at every show.
    writer.finalizeAllowed = true;
    // Changed directly in the writer while the dialog is open; the box is not expected to follow
    // until the next show.
    writer.finalize = true;
    rig->click("cmdCancel");
    rig->open();
    EXPECT_TRUE(finalize->isChecked());
}

// The CD-TEXT box mirrors the writer; in Track-At-Once it is disabled and says why.
TEST_F(WriteDialog, CdTextBoxFollowsTheWriterAndIsOffLimitsInTrackAtOnce) {
    const QString trackAtOnceWhy =
        QStringLiteral("CD-TEXT kan alleen in Session-At-Once en Disc-At-Once geschreven "
                       "worden; in Track-At-Once niet.");
    auto* cdText = rig->control<QCheckBox>("chkCdText");
    EXPECT_EQ(cdText->text(), QStringLiteral("CD-TEXT schrijven"));
    EXPECT_EQ(cdText->accessibleName(), QStringLiteral("CD-TEXT schrijven"));
    EXPECT_EQ(cdText->parentWidget()->objectName(), QStringLiteral("frmAdvancedOptions"));

    // In this mode the box keeps showing the writer's setting although it cannot be changed.
    writer.mode = 0;
    rig->open();
    EXPECT_TRUE(cdText->isChecked());
    EXPECT_FALSE(cdText->isEnabled());
    EXPECT_EQ(cdText->toolTip(), trackAtOnceWhy);
    EXPECT_EQ(cdText->accessibleDescription(), trackAtOnceWhy);
    rig->click("cmdCancel");

    for (const int mode : {1, 2}) {
        writer.mode = mode;
        // Set again for each mode, because the previous round ends with the option switched off in
        // the writer.
        writer.cdText = true;
        rig->open();
        EXPECT_TRUE(cdText->isEnabled()) << mode;
        // The same dialog was shown in Track-At-Once before, so its explanation must have been
        // replaced and not left behind.
        EXPECT_NE(cdText->toolTip(), trackAtOnceWhy) << mode;
        cdText->click();
        EXPECT_FALSE(writer.cdText) << mode;
        cdText->click();
        EXPECT_TRUE(writer.cdText) << mode;
        // Changed without the dialog's knowledge, so that the next opening has to read it from the
        // writer.
        writer.cdText = false;
        rig->click("cmdCancel");
        rig->open();
        EXPECT_FALSE(cdText->isChecked()) << mode;
        rig->click("cmdCancel");
    }

    // A running write leaves it disabled like the other options.
    writer.mode = 1;
    // Mode 1 leaves the box enabled at opening, so finding it disabled now can only be the work of
    // the running write.
    startWrite();
    EXPECT_FALSE(cdText->isEnabled());
}

TEST_F(WriteDialog, VerifyBoxMirrorsTheWriterInEveryMode) {
    auto* verify = rig->control<QCheckBox>("chkVerify");
    EXPECT_EQ(verify->text(), QStringLiteral("Controleren na schrijven"));
    EXPECT_EQ(verify->accessibleName(), QStringLiteral("Controleren na schrijven"));
    EXPECT_EQ(verify->parentWidget()->objectName(), QStringLiteral("frmAdvancedOptions"));
    // Mode 0 is included on purpose: unlike CD-TEXT, verifying is open to all three modes.
    for (const int mode : {0, 1, 2}) {
        writer.mode = mode;
        writer.verify = true;
        rig->open();
        EXPECT_TRUE(verify->isChecked()) << mode;
        EXPECT_TRUE(verify->isEnabled()) << mode;
        verify->click();
        EXPECT_FALSE(writer.verify) << mode;
        rig->click("cmdCancel");
        // The click has switched the writer's option off. Opening again shows that the unticked
        // box comes from the writer and is not reset to a default.
        rig->open();
        EXPECT_FALSE(verify->isChecked()) << mode;
        rig->click("cmdCancel");
    }
}

TEST_F(WriteDialog, AdvancedPanelUnfoldsAndFoldsTheHeight) {
    rig->open();
    const int folded = rig->dialog->height();
    auto* advanced = rig->control<QWidget>("frmAdvancedOptions");
    const int panel = advanced->height();
    // The second round shows that folding takes back exactly what unfolding added. A difference of
    // one pixel would add up and fail here.
    for (int round = 0; round < 2; ++round) {
        rig->click("cmdAdvanced");
        // The extra 2 pixels come on top of the panel's full height, so its lower edge, checked
        // below, stays inside the dialog.
        EXPECT_EQ(rig->dialog->height(), folded + panel + 2);
        EXPECT_EQ(button("cmdAdvanced")->text(), QStringLiteral("<< Standaard"));
        EXPECT_EQ(button("cmdAdvanced")->accessibleName(), QStringLiteral("<< Standaard"));
        EXPECT_LE(advanced->geometry().bottom(), rig->dialog->height());
        rig->click("cmdAdvanced");
        EXPECT_EQ(rig->dialog->height(), folded);
        EXPECT_EQ(button("cmdAdvanced")->text(), QStringLiteral("Geavanceerd >>"));
    }
    // The panel's state lasts from one show to the next.
    rig->click("cmdAdvanced");
    rig->click("cmdCancel");
    rig->open();
    EXPECT_EQ(rig->dialog->height(), folded + panel + 2);
    EXPECT_EQ(button("cmdAdvanced")->text(), QStringLiteral("<< Standaard"));
}

TEST_F(WriteDialog, ManualMethodOnlyForTrackAtOnce) {
    auto* automatic = rig->control<QRadioButton>("optWriteMethodAuto");
    auto* manual = rig->control<QRadioButton>("optWriteMethodManual");
    auto* methods = rig->control<QComboBox>("cmbManualWriteMethod");

    // Outside Track-At-Once the click on "Manual:" is refused: one message, the automatic option
    // is selected again, and the writer keeps method 0.
    writer.mode = 1;
    rig->open();
    manual->click();
    EXPECT_EQ(rig->messages.texts(),
              QStringList{QStringLiteral("Handmatige schrijf-methode is enkel beschikbaar voor "
                                         "Track-At-Once schrijfmethode !")});
    EXPECT_EQ(rig->messages.messages().first().title, QString());
    EXPECT_EQ(rig->messages.messages().first().icon, MessageIcon::None);
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(methods->isEnabled());
    EXPECT_EQ(writer.method, 0);
    rig->click("cmdCancel");

    // Track-At-Once: the chosen method goes to the writer and comes back at the next show.
    rig->messages.clear();
    writer.mode = 0;
    rig->open();
    manual->click();
    EXPECT_TRUE(methods->isEnabled());
    // Choosing the manual option alone already sends a method: the first item, index 0, is method
    // 1.
    EXPECT_EQ(writer.method, 1);
    methods->setCurrentIndex(2);
    // Sent by hand because setCurrentIndex does not emit it. Index 2 reaches the writer as method
    // 3.
    Q_EMIT methods->activated(2);
    EXPECT_EQ(writer.method, 3);
    rig->click("cmdCancel");
    // Controls moved behind the writer's back: the next show takes the writer's method.
    methods->setCurrentIndex(0);
    // setChecked emits no clicked signal, just as setCurrentIndex emits no activated, so controls
    // and writer now disagree until the next show.
    automatic->setChecked(true);
    rig->open();
    EXPECT_TRUE(manual->isChecked());
    EXPECT_EQ(methods->currentText(), QStringLiteral("Method 3: synchronizing cash"));
    EXPECT_EQ(methods->accessibleName(), QStringLiteral("Method 3: synchronizing cash"));
    EXPECT_TRUE(methods->isEnabled());
    EXPECT_EQ(writer.method, 3);
    rig->click("cmdCancel");

    // Another mode chosen in the CD writer window: back to automatic, without a message.
    writer.mode = 2;
    rig->open();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(methods->isEnabled());
    // The writer still had method 3 from Track-At-Once. The dialog has to withdraw it there too,
    // and not just in its own controls.
    EXPECT_EQ(writer.method, 0);
    EXPECT_TRUE(rig->messages.texts().isEmpty());
}

TEST_F(WriteDialog, CaptionAndDisplayPerMethodAndMode) {
    struct Case {
        int mode;
        int manualMethod; // 0: automatic
        const char* caption;
        const char* phase;
        const char* readingStatus;
        const char* writingStatus;
    };
    const Case cases[] = {
        {0, 0, "Schrijft (AUTO)", "Track 02", "Leest : /opnamen/twee.mp3",
         "Schrijft : /opnamen/twee.mp3"},
        {0, 2, "Schrijft (METHOD) 2)", "Track 02", "Leest : /opnamen/twee.mp3",
         "Schrijft : /opnamen/twee.mp3"},
        {1, 0, "Schrijft (Session-At-Once)", "Session 01", "Bestanden in geheugen schrijven",
         "Schrijft : Audio sessie"},
        {2, 0, "Schrijft (Disc-At-Once)", "Session 01", "Bestanden in geheugen schrijven",
         "Schrijft : Audio sessie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Every case opens in Track-At-Once, the one mode that accepts a manual method. The case's
        // own mode is set after the options have been chosen.
        writer.mode = 0;
        rig->open();
        if (c.manualMethod != 0) {
            rig->click("optWriteMethodManual");
            auto* methods = rig->control<QComboBox>("cmbManualWriteMethod");
            methods->setCurrentIndex(c.manualMethod - 1);
            Q_EMIT methods->activated(c.manualMethod - 1);
        } else {
            // The method lasts from one show to the next, so a case after the manual one would
            // otherwise inherit method 2.
            rig->click("optWriteMethodAuto");
        }
        // Changed while the dialog is open, which shows that the caption follows the writer's mode
        // at the click and not the mode at opening.
        writer.mode = c.mode;
        rig->click("cmdWrite");
        EXPECT_EQ(rig->dialog->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(label("lblStatus"), QStringLiteral("Start writing CD. Wait, please..."));
        EXPECT_FALSE(button("cmdCancel")->isEnabled());
        EXPECT_FALSE(button("cmdWrite")->isEnabled());

        // Track index 1 is the second track, so the display must say "Track 02" and name twee.mp3.
        // Without a running recorder each report can be checked directly after it is sent.
        writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseAnalysing, 1, 10);
        EXPECT_EQ(label("lblStatus"), QStringLiteral("Analyseert : /opnamen/twee.mp3"));
        EXPECT_EQ(label("lblPhase"), QString::fromUtf8(c.phase));
        writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseReading, 1, 20);
        EXPECT_EQ(label("lblStatus"), QString::fromUtf8(c.readingStatus));
        writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 1, 30);
        EXPECT_EQ(label("lblStatus"), QString::fromUtf8(c.writingStatus));
        EXPECT_EQ(label("lblPhase"), QString::fromUtf8(c.phase));
        EXPECT_EQ(label("lblDriveStatus"), QStringLiteral("Write CD"));
        writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseClosing, 1, 100);
        // The track is named in all modes, also where lblPhase goes on showing "Session 01".
        EXPECT_EQ(label("lblStatus"), QStringLiteral("Sluit : Track 02"));

        writer.report(CdWriter::OperationClosing, 0, 2, 100);
        // Messages pile up over the cases because the list is not cleared, hence last().
        EXPECT_EQ(rig->messages.texts().last(), QString::fromUtf8(CdWritten));
        expectIdle();
        rig->click("cmdCancel");
    }
}

TEST_F(WriteDialog, AnUnknownModeKeepsTheCaption) {
    // No caption belongs to this mode. The write starts all the same, and the title stays what it
    // was.
    writer.mode = 5;
    startWrite();
    EXPECT_EQ(rig->dialog->windowTitle(), QStringLiteral("Schrijven"));
}

TEST_F(WriteDialog, ProgressCountersTimeAndClamping) {
    startWrite();
    // The writer has these values before the first report, so the zero found after analysing shows
    // that the dialog did not fetch them, and not that there were none.
    writer.estimatedBlocks = 9000;
    writer.writtenBlocks = 1234;
    writer.bufferUsage = 87;

    // Analysing does not touch the counters.
    rig->clock.advanceMs(3723'000);
    // A percentage of 150 must show as 100, and the -7 further down as 0.
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseAnalysing, 0, 150);
    EXPECT_EQ(bar(), 100);
    EXPECT_EQ(label("lblDriveEstBlocks"), QStringLiteral("0"));
    EXPECT_EQ(label("lblTime"), QStringLiteral("01:02:03"));

    // Index 99 has no entry in the track list. The track number is still shown, as 99 + 1 = 100,
    // but the status line has no file name to show, as the comparison with "Schrijft : " below
    // confirms.
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 99, -7);
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(label("lblPhase"), QStringLiteral("Track 100"));
    EXPECT_EQ(label("lblDriveEstBlocks"), QStringLiteral("9000"));
    EXPECT_EQ(label("lblDriveWriteBlocks"), QStringLiteral("1234"));
    EXPECT_EQ(label("lblDriveBuffer"), QStringLiteral("87"));

    // A phase the dialog does not know leaves the line, updates the rest.
    writer.writtenBlocks = 2000;
    writer.report(CdWriter::OperationWritingTracks, 9, 1, 42);
    // Still the text of the report before, while the phase label has already moved on to track 2.
    EXPECT_EQ(label("lblStatus"), QStringLiteral("Schrijft : "));
    EXPECT_EQ(bar(), 42);
    EXPECT_EQ(label("lblDriveWriteBlocks"), QStringLiteral("2000"));
    EXPECT_EQ(label("lblPhase"), QStringLiteral("Track 02"));
}

TEST_F(WriteDialog, CancelBecomesUsableOnlyPastOnePercentOfWriting) {
    startWrite();
    // The threshold lies between 1 and 2 percent, and only in the writing phase: 80 percent of
    // reading does not count. The last step shows that closing a track leaves the button enabled.
    const std::tuple<int, short, bool> steps[] = {
        {CdWriter::PhaseAnalysing, 50, false}, {CdWriter::PhaseReading, 80, false},
        {CdWriter::PhaseWriting, 0, false},    {CdWriter::PhaseWriting, 1, false},
        {CdWriter::PhaseWriting, 2, true},     {CdWriter::PhaseClosing, 100, true},
    };
    for (const auto& [phase, percent, enabled] : steps) {
        writer.report(CdWriter::OperationWritingTracks, phase, 0, percent);
        EXPECT_EQ(button("cmdCancel")->isEnabled(), enabled) << phase << " " << percent;
    }
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 1, 10);
    QString operationWhileAborting;
    bool cancelUsableWhileAborting = true;
    // Called while the writer is aborting, the only time the intermediate display can be seen.
    // After the click returns everything is idle again.
    writer.onAbort = [&] {
        operationWhileAborting = label("lblDriveStatus");
        cancelUsableWhileAborting = button("cmdCancel")->isEnabled();
    };
    rig->click("cmdCancel");
    EXPECT_EQ(writer.abortCalls, 1);
    EXPECT_EQ(operationWhileAborting, QStringLiteral("Annuleert ..."));
    // The button is disabled during the abort, so a second click cannot start another one.
    EXPECT_FALSE(cancelUsableWhileAborting);
    expectIdle();
    EXPECT_TRUE(rig->dialog->isVisible());
    // A cancelled write is neither a success nor an error, so no box appears.
    EXPECT_TRUE(rig->messages.texts().isEmpty());
}

TEST_F(WriteDialog, ClosingStateUntilExactlyHundredPercent) {
    struct Case {
        bool finalize;
        const char* closingText;
    };
    const Case cases[] = {{true, "De CD wordt afgesloten, even geduld AUB..."},
                          {false, "De sessie wordt afgesloten, even geduld AUB..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closingText);
        rig->messages.clear();
        // At second 0 of a minute the probe's blinking leaves the line blank for the next
        // text, so the closing text is the first to show.
        rig->clock.set(QDateTime(QDate(2026, 3, 9), QTime(15, 0, 0)));
        rig->open();
        // The setting of the previous case remains in the writer, and a click toggles it, so the
        // box is clicked only when it differs.
        if (rig->control<QCheckBox>("chkFinalizeCD")->isChecked() != c.finalize)
            rig->click("chkFinalizeCD");
        rig->click("cmdWrite");
        EXPECT_EQ(writer.finalize, c.finalize);
        // Halfway through writing the button is enabled. The closing reports must take that away
        // again.
        writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 2, 50);
        ASSERT_TRUE(button("cmdCancel")->isEnabled());
        // Taken after the start, so the difference below counts only what the end of the write
        // causes.
        const int refreshes = rig->host.refreshCount();

        writer.writtenBlocks = 7777;
        // Two seconds a report: the closing text blinks on, off, on.
        const std::pair<short, const char*> closing[] = {
            {40, c.closingText}, {80, ""}, {99, c.closingText}, {101, ""}};
        // The last value, 101, shows that only exactly 100 ends the write; anything above it still
        // counts as closing.
        for (const auto& [percent, status] : closing) {
            rig->clock.advanceMs(2000);
            writer.report(CdWriter::OperationClosing, 0, 2, percent);
            EXPECT_EQ(label("lblStatus"), QString::fromUtf8(status)) << percent;
            EXPECT_EQ(label("lblPhase"), QStringLiteral("Lead-Out"));
            EXPECT_EQ(label("lblDriveStatus"), QStringLiteral("Finaliseert CD"));
            EXPECT_EQ(label("lblDriveWriteBlocks"), QStringLiteral("7777"));
            // The bar is full during the whole closing state, whatever percentage is reported.
            EXPECT_EQ(bar(), 100);
            EXPECT_FALSE(button("cmdCancel")->isEnabled());
            EXPECT_EQ(rig->dialog->cursor().shape(), Qt::WaitCursor);
            EXPECT_TRUE(rig->dialog->isWriting());
        }
        EXPECT_TRUE(rig->messages.texts().isEmpty());

        // Filled by the callback while the box is up. It proves that the closing text was cleared
        // before the message and not after it.
        QString statusDuringMessage;
        rig->messages.onMessage(
            [&](const RecordedMessage&) { statusDuringMessage = label("lblStatus"); });
        writer.report(CdWriter::OperationClosing, 0, 2, 100);
        // The callback refers to a variable of this round of the loop and must be removed before
        // that variable goes out of scope.
        rig->messages.onMessage({});
        EXPECT_EQ(rig->messages.texts(), QStringList{QString::fromUtf8(CdWritten)});
        // A plain box: no title of its own, no icon.
        EXPECT_EQ(rig->messages.messages().first().title, QString());
        EXPECT_EQ(rig->messages.messages().first().icon, MessageIcon::None);
        EXPECT_EQ(statusDuringMessage, QString());
        expectIdle();
        EXPECT_EQ(rig->host.refreshCount(), refreshes + 1);
        rig->click("cmdCancel");
    }
}

// A report without a running write leads to the same reset as the end of one, including one
// refresh of the host, but announces nothing.
TEST_F(WriteDialog, NotificationWhileNotWritingResetsWithoutMessage) {
    rig->open();
    // Set before the report, so the last line can tell whether the reset touched it.
    rig->control<QCheckBox>("chkTestWrite")->setChecked(true);
    const int refreshes = rig->host.refreshCount();
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 0, 50);
    expectIdle();
    EXPECT_EQ(rig->host.refreshCount(), refreshes + 1);
    EXPECT_TRUE(rig->messages.texts().isEmpty());
    // The test-write box is the dialog's own and survives the reset.
    EXPECT_TRUE(rig->control<QCheckBox>("chkTestWrite")->isChecked());
}

TEST_F(WriteDialog, ErrorWhenStartingEndsAtOnce) {
    // The writer refuses at the start itself. The dialog must return to idle within the click,
    // without waiting for a report.
    writer.startWriteError = -200;
    rig->open();
    rig->click("cmdWrite");
    EXPECT_EQ(writer.startWriteCalls, 1);
    EXPECT_EQ(rig->messages.texts(),
              QStringList{QStringLiteral("Error: -200. De schrijver weigert te starten.")});
    expectIdle();
}

TEST_F(WriteDialog, ErrorDuringTheWriteEndsAtTheNextReport) {
    startWrite();
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 0, 30);
    // The signal alone does not end the write; the dialog remains in its writing state until the
    // writer reports again.
    Q_EMIT writer.ErrorEx(-300, QStringLiteral("Schrijffout bij blok 5000."));
    EXPECT_TRUE(rig->dialog->isWriting());
    // Without the error this report would mean success. The single message below shows that the
    // error takes precedence over it.
    writer.report(CdWriter::OperationClosing, 0, 0, 100);
    EXPECT_EQ(rig->messages.texts(),
              QStringList{QStringLiteral("Error: -300. Schrijffout bij blok 5000.")});
    expectIdle();
}

TEST_F(WriteDialog, WriterIdleWithoutClosingReportEndsTheWrite) {
    // The writer can fall idle from either state, while writing tracks or while closing, and both
    // have to end in the same message.
    const std::pair<int, short> lastReports[] = {
        {CdWriter::OperationWritingTracks, 60},
        {CdWriter::OperationClosing, 80},
    };
    for (const auto& [operation, percent] : lastReports) {
        rig->messages.clear();
        // One dialog serves both rounds, which also shows that a new write can follow one that
        // broke off.
        startWrite();
        writer.report(operation, CdWriter::PhaseWriting, 0, percent);
        ASSERT_TRUE(rig->dialog->isWriting());
        // Even with 100 percent, an idle report is not a finished write: only a closing report at
        // 100 leads to the success message.
        writer.report(CdWriter::OperationIdle, 0, 0, 100);
        EXPECT_EQ(rig->messages.texts(),
                  QStringList{QStringLiteral("Het schrijven is gestopt voordat de CD klaar was. "
                                             "De CD is mogelijk niet volledig geschreven.")});
        expectIdle();
        rig->click("cmdCancel");
    }
}

TEST_F(WriteDialog, EscapeDoesNotLeaveARunningWrite) {
    startWrite();
    writer.report(CdWriter::OperationWritingTracks, CdWriter::PhaseWriting, 0, 30);
    // QDialog calls reject() for the Escape key, while close() is what the window system asks for.
    // Both ways out have to be blocked.
    rig->dialog->reject();
    rig->dialog->close();
    EXPECT_TRUE(rig->dialog->isVisible());
    EXPECT_TRUE(rig->dialog->isWriting());
    // Blocking the exit must not turn into a cancel: the write goes on untouched, and aborting is
    // left to the button.
    EXPECT_EQ(writer.abortCalls, 0);
}

} // namespace

// The export dialog with its real widgets and an audio editor double: controls and their
// initial state, the drive and folder lists, the method choice, the whole-file copy and the
// selection save, and how every failure is reported without damage.
#include "export/ExportDialog.h"

#include "export/DriveList.h"
#include "export/ExportHarness.h"
#include "files/FileNames.h"
#include "support/FailureLogCapture.h"
#include "support/UnprivilegedRun.h"
#include "support/doubles/FakeAudioEditor.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QFile>
#include <QStorageInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by the whole-file tests where the copy fails or would land on the recording itself.
// Refusing to replace another file of the recordings folder has a title of its own, "Bestand wordt
// niet vervangen".
const QString CopyFailedTitle = QStringLiteral("Kopiëren mislukt");

// GoogleTest builds a new fixture for each test, so every test starts with its own editor double,
// folders, dialog and message list. Inside a test they are shared, which is why the table-driven
// tests clear the recorded messages or calls at the start of each row.
class ExportDialogTest : public testing::Test {
protected:
    // Declared before the harness because the harness is constructed with it. Members are
    // destroyed in reverse order, so the editor also outlives the dialog that uses it.
    FakeAudioEditor editor;
    ExportHarness harness{editor};

    // Puts a file in the recordings folder but does not load it. The dialog sees it as the loaded
    // recording once a test assigns the returned path to harness.currentRecordingPath; a test that
    // needs just another file in that folder ignores the result.
    QString addRecording(const QString& name, const QByteArray& bytes) {
        const QString path = harness.recordingsFolder + u'/' + name;
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(ExportDialogTest, OpensWithEveryControlInItsInitialState) {
    ExportHarness fresh(editor);
    frmOpslaan& dialog = fresh.dialog();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmOpslaan"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Opslaan"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.size(), QSize(308, 332));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    auto* frame = fresh.control<QGroupBox>("Frame1");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Te bewaren bestand"));
    auto* methods = fresh.control<QButtonGroup>("optMethode");
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->button(0), fresh.wholeFile());
    EXPECT_EQ(methods->button(1), fresh.selectedPart());
    EXPECT_EQ(fresh.wholeFile()->text(), QStringLiteral("Volledig bestand"));
    EXPECT_EQ(fresh.selectedPart()->text(), QStringLiteral("Geselecteerd gedeelte"));
    EXPECT_TRUE(fresh.wholeFile()->isChecked());
    EXPECT_FALSE(fresh.selectedPart()->isChecked());
    EXPECT_EQ(fresh.wholeFile()->accessibleName(), QStringLiteral("Volledig bestand"));

    auto* label = fresh.control<QLabel>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Bestandsnaam ZONDER EXTENSIE"));
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(fresh.txtFile()->text().isEmpty());
    EXPECT_FALSE(fresh.txtFile()->isEnabled());
    EXPECT_EQ(fresh.txtFile()->toolTip(),
              QStringLiteral("Naam van het bestand ZONDER DE EXTENSIE"));
    EXPECT_EQ(fresh.txtFile()->accessibleDescription(), fresh.txtFile()->toolTip());

    auto* exit = fresh.control<QPushButton>("cmdExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(fresh.cmdSave()->toolTip(), QStringLiteral("Bestand opslaan"));
    EXPECT_EQ(exit->toolTip(), QStringLiteral("Verlaat dit scherm"));
    EXPECT_EQ(exit->accessibleDescription(), QStringLiteral("Verlaat dit scherm"));
    EXPECT_TRUE(fresh.cmdSave()->isEnabled());
    EXPECT_TRUE(exit->isEnabled());
    EXPECT_FALSE(fresh.cmdSave()->icon().isNull());
    EXPECT_FALSE(exit->icon().isNull());
    EXPECT_NE(fresh.cmdSave()->icon().pixmap(32).toImage(), exit->icon().pixmap(32).toImage());
    EXPECT_TRUE(fresh.cmdSave()->text().isEmpty());

    // The harness opened its own folder; a dialog left alone starts in the current folder.
    frmOpslaan untouched(
        editor, [] { return QString(); }, fresh.messages, fresh.queue);
    EXPECT_EQ(untouched.findChild<FolderList*>(QStringLiteral("Dir1"))->path(),
              QDir::currentPath());
    EXPECT_EQ(untouched.findChild<DriveList*>(QStringLiteral("Drive1"))->drive(),
              QStorageInfo(QDir::currentPath()).rootPath());
}

TEST_F(ExportDialogTest, ControlsStandFromTopToBottomWithSaveLeftOfExit) {
    // Maps each widget's top left corner to dialog coordinates. pos() is relative to the direct
    // parent, so widgets inside a frame could not be compared with widgets outside it.
    const auto top = [&](const char* name) {
        auto* widget = harness.control<QWidget>(name);
        return widget->mapTo(&harness.dialog(), QPoint(0, 0));
    };
    EXPECT_LT(top("Frame1").y(), top("txtFile").y());
    EXPECT_LT(top("Label1").x(), top("txtFile").x());
    EXPECT_LT(top("optMethode0").x(), top("optMethode1").x());
    EXPECT_EQ(top("optMethode0").y(), top("optMethode1").y());
    EXPECT_LT(top("txtFile").y(), top("Drive1").y());
    EXPECT_LT(top("Drive1").y(), top("Dir1").y());
    EXPECT_LT(top("Dir1").y(), top("cmdSave").y());
    EXPECT_LT(top("cmdSave").x(), top("cmdExit").x());
    EXPECT_EQ(top("cmdSave").y(), top("cmdExit").y());
    for (const char* name : {"optMethode0", "optMethode1", "Label1"}) {
        auto* widget = harness.control<QWidget>(name);
        // sizeHint() is the width the text needs in the current font. The dialog cannot grow, so a
        // label or radio button narrower than that would lose part of its text.
        EXPECT_GE(widget->width(), widget->sizeHint().width()) << name << " is cut off";
    }
    const QRect client = harness.dialog().rect();
    // Direct children only, because geometry() is given in the parent's coordinates. For a deeper
    // widget it could not be compared with the dialog's own rectangle.
    for (QWidget* child : harness.dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
}

TEST_F(ExportDialogTest, DriveListHoldsTheMountedVolumesRootFirst) {
    DriveList* drives = harness.Drive1();
    ASSERT_GT(drives->count(), 0);
    // Each entry carries the root path of its volume as item data; the visible text may be
    // something else. Other tests count on index 0 being "/".
    EXPECT_EQ(drives->itemData(0).toString(), QDir::rootPath());
    QStringList roots;
    for (int i = 0; i < drives->count(); ++i)
        roots.append(drives->itemData(i).toString());
    // removeDuplicates() returns how many strings it took out, so 0 means that no volume is listed
    // twice.
    EXPECT_EQ(roots.removeDuplicates(), 0);
}

TEST_F(ExportDialogTest, ChoosingADriveOpensItsRootAndAnUnreadableDriveIsIgnored) {
    DriveList* drives = harness.Drive1();
    // The added entry points to a folder that was not created, like a drive without a medium. It
    // goes in at the end, so count() - 1 selects it and index 0 stays the root.
    drives->addItem(QStringLiteral("leeg station"),
                    harness.root.filePath(QStringLiteral("zonder-medium")));
    drives->setCurrentIndex(drives->count() - 1);
    // The folder list stays where it was and no message follows, yet the drive list keeps showing
    // the chosen entry. The two may therefore disagree after an unreadable drive is chosen.
    EXPECT_EQ(harness.Dir1()->path(), harness.targetFolder);
    EXPECT_EQ(drives->currentText(), QStringLiteral("leeg station"));

    // A combo box reports a change of index, not a repeated choice. The last entry is current at
    // this point, so going to 0 is a real change.
    drives->setCurrentIndex(0);
    EXPECT_EQ(harness.Dir1()->path(), QDir::rootPath());
    EXPECT_TRUE(harness.messages.messages().isEmpty());
}

TEST_F(ExportDialogTest, FolderListTargetIsTheOpenedFolderNotTheHighlightedOne) {
    QDir(harness.targetFolder).mkdir(QStringLiteral("a"));
    QDir(harness.targetFolder).mkdir(QStringLiteral("b"));
    FolderList* folders = harness.Dir1();
    ASSERT_TRUE(folders->setPath(harness.targetFolder));
    auto* model = folders->model();
    // Finds the row of a subfolder by name. The rows may arrive after setPath() has returned, so
    // it polls until both "a" and "b" are there, at most 200 times 10 ms, or 2 seconds. If the
    // name is not found it returns an invalid index, which the callers assert on.
    const auto rowOf = [&](const QString& name) {
        // The opened folder is taken from the current index, so rowOf must be called directly
        // after setPath(). Once a subfolder is highlighted, the current index would be that
        // subfolder and the search would look inside it.
        const QModelIndex parent = folders->currentIndex();
        for (int wait = 0; wait < 200 && model->rowCount(parent) < 2; ++wait)
            QTest::qWait(10);
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->index(row, 0, parent).data().toString() == name)
                return model->index(row, 0, parent);
        return QModelIndex();
    };

    const QModelIndex a = rowOf(QStringLiteral("a"));
    ASSERT_TRUE(a.isValid());
    // Highlighting a row must not move path(): a save goes to the folder that was opened, not to
    // the one under the cursor.
    folders->setCurrentIndex(a);
    EXPECT_EQ(folders->path(), harness.targetFolder);

    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(folders->path(), harness.targetFolder + u"/a"_s);
    EXPECT_EQ(folders->accessibleName(), harness.targetFolder + u"/a"_s);

    // Goes back to the parent folder, which also makes it the current index again, as rowOf needs
    // to find "b".
    ASSERT_TRUE(folders->setPath(harness.targetFolder));
    const QModelIndex b = rowOf(QStringLiteral("b"));
    ASSERT_TRUE(b.isValid());
    // The row has to be scrolled into view first, otherwise its centre could lie outside the
    // viewport and the clicks would miss it. Item views take mouse events on their viewport, so
    // the clicks are sent there and not to the list itself.
    folders->scrollTo(b);
    const QPoint centre = folders->visualRect(b).center();
    // A single click highlights and leaves path() alone; the double click on the same spot opens
    // the folder. Both are checked so that a change of one gesture does not silently alter the
    // other.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(folders->path(), harness.targetFolder);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(folders->path(), harness.targetFolder + u"/b"_s);
}

TEST_F(ExportDialogTest, MethodChoiceEnablesTheNameBoxAndKeepsItsText) {
    auto* label = harness.control<QLabel>("Label1");
    harness.selectedPart()->click();
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(harness.txtFile()->isEnabled());
    QTest::keyClicks(harness.txtFile(), QStringLiteral("uur 14"));

    harness.wholeFile()->click();
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(harness.txtFile()->isEnabled());
    // Switching to the whole file disables the box but does not clear it, so a user who changes
    // the choice twice finds the typed name again.
    EXPECT_EQ(harness.txtFile()->text(), QStringLiteral("uur 14"));

    harness.selectedPart()->click();
    EXPECT_EQ(harness.txtFile()->text(), QStringLiteral("uur 14"));
}

TEST_F(ExportDialogTest, WholeFileIsCopiedByteForByteUnderItsOwnNameAndReplacesAnOldCopy) {
    // 3 * 65536 + 1234 = 197842 bytes, not a multiple of 64 KiB. A copy made in blocks of that
    // size has to deal with a short last block, and losing or padding it would show in the
    // comparison.
    const QByteArray recording = patternBytes(3 * 64 * 1024 + 1234, 1);
    harness.currentRecordingPath = addRecording(QStringLiteral("18-12-2026 14.mp3"), recording);
    const QString target = harness.targetFolder + u"/18-12-2026 14.mp3"_s;
    // The old copy is much shorter and has other bytes, so a copy that was skipped or appended
    // cannot pass for the new one.
    writeFile(target, QByteArrayLiteral("oude kopie"));
    // The name box is ignored for a whole file.
    harness.chooseSelectedPart(QStringLiteral("andere naam"));
    harness.wholeFile()->click();

    harness.save();

    EXPECT_EQ(readAll(target), recording);
    // An exact listing proves two things at once: no temporary file stays behind, and the name
    // left in the disabled box produced no file.
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{QStringLiteral("18-12-2026 14.mp3")});
    ASSERT_EQ(harness.messages.messages().size(), 1);
    const RecordedMessage& message = harness.messages.messages().first();
    EXPECT_EQ(message.text,
              u"Bestand werd gecopieerd naar "_s + harness.targetFolder + u"/18-12-2026 14.mp3"_s);
    EXPECT_EQ(message.title, QStringLiteral("Mededeling"));
    EXPECT_EQ(message.icon, MessageIcon::Information);
    // The whole-file copy works on the file on disk and does not pass through the editor, unlike
    // the selection save.
    EXPECT_TRUE(editor.saveCalls.isEmpty());

    // The dialog stays open with its choices, ready for the next save.
    EXPECT_TRUE(harness.dialog().isVisible());
    EXPECT_EQ(harness.Dir1()->path(), harness.targetFolder);
    const QByteArray next = patternBytes(100, 2);
    // The recording changes while the dialog is open. The second save must pick up the new path,
    // so the dialog has to ask for the loaded recording at each save and may not remember the one
    // it opened with.
    harness.currentRecordingPath = addRecording(QStringLiteral("18-12-2026 15.mp3"), next);
    harness.save();
    EXPECT_EQ(readAll(harness.targetFolder + u"/18-12-2026 15.mp3"_s), next);
    EXPECT_EQ(harness.messages.messages().size(), 2);
}

TEST_F(ExportDialogTest, SelectionIsSavedUnderTheTrimmedTypedNamePlusWav) {
    struct Case {
        QString typed;
        QString fileName;
    };
    // Blanks are cut at the ends and kept inside, and ".wav" is added whatever was typed, so
    // "abc.wav" becomes "abc.wav.wav". The limit counts bytes, not characters: 251 + 4 = 255, and
    // 125 letters of two UTF-8 bytes plus one "x" give 250 + 1 + 4 = 255 as well.
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc.wav")},
        {QStringLiteral("  abc "), QStringLiteral("abc.wav")},
        {QStringLiteral("abc.wav"), QStringLiteral("abc.wav.wav")},
        {QStringLiteral("uur 14 deel 2"), QStringLiteral("uur 14 deel 2.wav")},
        // Every name the file system takes: 255 bytes with the extension.
        {QString(251, u'a'), QString(251, u'a') + u".wav"_s},
        {u" "_s + QString(251, u'b') + u"  "_s, QString(251, u'b') + u".wav"_s},
        {QString(125, QChar(0xE9)) + u'x', QString(125, QChar(0xE9)) + u"x.wav"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        // The rows share one editor and one dialog, so the earlier call has to go before the count
        // of exactly one means anything.
        editor.saveCalls.clear();
        harness.enterName(row.typed);
        harness.save();
        ASSERT_EQ(editor.saveCalls.size(), 1);
        EXPECT_EQ(editor.saveCalls[0].path, harness.targetFolder + u'/' + row.fileName);
        // The name has no influence on the format: each row must reach the editor with the same
        // two settings.
        EXPECT_TRUE(editor.saveCalls[0].asPcm16);
        EXPECT_EQ(editor.saveCalls[0].format, 1);
        // A saved selection is silent, whereas a copied whole file is confirmed with a
        // "Mededeling".
        EXPECT_TRUE(harness.messages.messages().isEmpty());
        EXPECT_TRUE(harness.dialog().isVisible());
    }
}

// A selection saved over an earlier file takes the proof of origin beside it away: that proof
// would vouch for audio that is no longer there.
TEST_F(ExportDialogTest, SelectionSavedWithoutProofTakesAnOldProofAway) {
    const QString target = harness.targetFolder + u"/deel.wav"_s;
    writeFile(target, QByteArrayLiteral("vorig deel"));
    writeFile(harness.targetFolder + u"/deel.txt"_s, QByteArrayLiteral("oude controlegegevens"));
    writeFile(harness.targetFolder + u"/deel.sha256"_s, QByteArrayLiteral("oude sommen"));
    harness.messages.answerWith(MessageAnswer::Yes);
    harness.chooseSelectedPart(u"deel"_s);
    harness.save();
    ASSERT_EQ(editor.saveCalls.size(), 1);
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{u"deel.wav"_s});
}

TEST_F(ExportDialogTest, SeparatorIsAddedAlsoAfterTheOneThatEndsTheRootFolder) {
    // The path of the root folder is the separator itself. The dialog joins folder and name with
    // "/" without looking at the end of the folder, which gives "/" + "/" + "abc.wav". Linux
    // resolves the doubled slash to the same file.
    ASSERT_TRUE(harness.Dir1()->setPath(QDir::rootPath()));
    harness.chooseSelectedPart(QStringLiteral("abc"));
    harness.save();
    ASSERT_EQ(editor.saveCalls.size(), 1);
    EXPECT_EQ(editor.saveCalls[0].path, QStringLiteral("//abc.wav"));
}

TEST_F(ExportDialogTest, EmptyNameIsAskedForAndTheNameBoxGetsTheFocus) {
    harness.chooseSelectedPart(QString());
    // Puts the focus elsewhere first. Without this the name box might have had it all along, and
    // the check at the end would not show that the dialog moved it.
    harness.cmdSave()->setFocus();
    harness.save();

    EXPECT_TRUE(editor.saveCalls.isEmpty());
    ASSERT_EQ(harness.messages.messages().size(), 1);
    const RecordedMessage& message = harness.messages.messages().first();
    EXPECT_EQ(message.text, QStringLiteral("Geef een bestandsnaam ZONDER extensie op !"));
    EXPECT_EQ(message.title, QStringLiteral("Ontbrekende gegevens"));
    EXPECT_EQ(message.icon, MessageIcon::Exclamation);
    // Asks the dialog for its own focus widget and not the application, so the check does not
    // depend on the window being active on the test machine.
    EXPECT_EQ(harness.dialog().focusWidget(), harness.txtFile());
}

TEST_F(ExportDialogTest, NameThatIsAPathIsRefusedAndNothingIsWritten) {
    // Both kinds of slash are refused, also the backslash that Linux would allow in a name, and so
    // are the two dot names. The row " .. " shows that the name is judged after trimming;
    // otherwise the blanks would let it through.
    const QString names[] = {QStringLiteral("../abc"),   QStringLiteral("map/abc"),
                             QStringLiteral("/tmp/abc"), QStringLiteral("map\\abc"),
                             QStringLiteral("."),        QStringLiteral(".."),
                             QStringLiteral(" .. ")};
    for (const QString& typed : names) {
        SCOPED_TRACE(typed.toStdString());
        harness.messages.clear();
        harness.chooseSelectedPart(typed);
        harness.cmdSave()->setFocus();
        harness.save();
        EXPECT_TRUE(editor.saveCalls.isEmpty());
        ASSERT_EQ(harness.messages.messages().size(), 1);
        const RecordedMessage& message = harness.messages.messages().first();
        // The message quotes the trimmed name, so " .. " is reported as "..".
        EXPECT_EQ(message.text, u"\""_s + typed.trimmed() +
                                    u"\" is geen bestandsnaam: geef een naam zonder \"/\" of "
                                    u"\"\\\", en niet \".\" of \"..\". Er is niets opgeslagen."_s);
        EXPECT_EQ(message.title, QStringLiteral("Ongeldige bestandsnaam"));
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        EXPECT_EQ(harness.dialog().focusWidget(), harness.txtFile());
    }
}

// Names that would make a hidden ".wav", a file no one can type, or one the file system
// cannot hold are refused before anything is written, with the focus back in the name box.
TEST_F(ExportDialogTest, BlankControlAndTooLongNamesAreRefusedAndNothingIsWritten) {
    // A name of blanks gets its own text but shares the title "Ontbrekende gegevens" with the
    // empty name: both count as missing input, the other refusals as an invalid name.
    const QString blanks =
        u"Een naam van alleen spaties is geen bestandsnaam. Geef een bestandsnaam ZONDER "
        u"extensie op !"_s;
    const QString control = u"De bestandsnaam bevat een regeleinde, een tab of een ander "
                            u"stuurteken: geef een naam zonder. Er is niets opgeslagen."_s;
    // The number in the message includes the extension. 252 letters give 252 + 4 = 256 bytes, and
    // 126 two-byte letters give 252 + 4 = 256 too, each one byte over the limit of 255 and one
    // step beyond the longest names accepted above.
    const auto tooLong = [](int bytes) {
        return u"De bestandsnaam is te lang: met \".wav\" erbij telt hij %1 bytes, en in deze "
               u"map mag een naam er hoogstens 255 tellen. Er is niets opgeslagen."_s.arg(bytes);
    };
    struct Case {
        const char* situation;
        QString typed;
        QString text;
        QString title;
    };
    // Control characters must be looked for in the text as typed. Trimming also removes tabs and
    // carriage returns, so after it "only a tab" would look like blanks and "uur14" with a return
    // at the end like a good name. No-break spaces do count as blanks.
    const Case cases[] = {
        {"blanks", u"   "_s, blanks, u"Ontbrekende gegevens"_s},
        {"one blank", u" "_s, blanks, u"Ontbrekende gegevens"_s},
        {"no-break spaces", QString(3, QChar(0xA0)), blanks, u"Ontbrekende gegevens"_s},
        {"newline", u"uur\n14"_s, control, u"Ongeldige bestandsnaam"_s},
        {"tab", u"uur\t14"_s, control, u"Ongeldige bestandsnaam"_s},
        {"only a tab", u"\t"_s, control, u"Ongeldige bestandsnaam"_s},
        {"carriage return at the end", u"uur14\r"_s, control, u"Ongeldige bestandsnaam"_s},
        {"escape", u"uur\x1b[2J"_s, control, u"Ongeldige bestandsnaam"_s},
        {"delete", u"uur\x7f"_s, control, u"Ongeldige bestandsnaam"_s},
        {"line separator",
         u"uur\u2028"
         u"14"_s,
         control, u"Ongeldige bestandsnaam"_s},
        {"252 letters", QString(252, u'a'), tooLong(256), u"Ongeldige bestandsnaam"_s},
        {"126 two-byte letters", QString(126, QChar(0xE9)), tooLong(256),
         u"Ongeldige bestandsnaam"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.situation);
        harness.messages.clear();
        harness.selectedPart()->click();
        // Sets the text directly because these characters cannot be typed as keys: Tab would move
        // the focus and Escape would close the dialog.
        harness.txtFile()->setText(row.typed);
        harness.cmdSave()->setFocus();
        harness.save();
        EXPECT_TRUE(editor.saveCalls.isEmpty());
        ASSERT_EQ(harness.messages.messages().size(), 1);
        const RecordedMessage& message = harness.messages.messages().first();
        EXPECT_EQ(message.text, row.text);
        EXPECT_EQ(message.title, row.title);
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        EXPECT_EQ(harness.dialog().focusWidget(), harness.txtFile());
    }
    EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
}

// The loaded recording and every file already in the recordings folder are never written
// over by a selection, whichever way the folder is reached; the target is judged on its
// real path.
TEST_F(ExportDialogTest, SelectionNeverReplacesTheRecordingOrAFileOfTheRecordingsFolder) {
    const QByteArray recording = patternBytes(60 * 1024, 8);
    harness.currentRecordingPath = addRecording(u"0403202608.wav"_s, recording);
    const QByteArray other = patternBytes(1000, 9);
    addRecording(u"0403202609.wav"_s, other);
    const QString current = harness.root.filePath(u"opnames-nu"_s);
    QDir().mkpath(current);
    writeFile(current + u"/nieuw.wav"_s, other);
    harness.dialog().setRecordingsFolder([&] { return current; });
    const QString linked = harness.root.filePath(u"koppeling"_s);
    ASSERT_TRUE(QFile::link(harness.recordingsFolder, linked));
    const QString linkToRecording = harness.targetFolder + u"/verwijzing.wav"_s;
    ASSERT_TRUE(QFile::link(harness.currentRecordingPath, linkToRecording));

    const auto isTheRecording = [](const QString& target) {
        return u"Het bestand "_s + target +
               u" is de geladen opname, en die wordt nooit vervangen. Kies een andere naam of "
               u"map; er is niets opgeslagen."_s;
    };
    const auto inRecordings = [](const QString& target) {
        return u"Het bestand "_s + target +
               u" staat al in de opnamemap, en daar wordt nooit een bestand vervangen. Kies een "
               u"andere naam of map; er is niets opgeslagen."_s;
    };
    struct Case {
        const char* situation;
        QString folder;
        QString typed;
        std::function<QString(const QString&)> text;
    };
    const Case cases[] = {
        {"the recording itself", harness.recordingsFolder, u"0403202608"_s, isTheRecording},
        {"through dir/.", harness.recordingsFolder + u"/."_s, u"0403202608"_s, isTheRecording},
        {"through a linked folder", linked, u"0403202608"_s, isTheRecording},
        {"a link to the recording", harness.targetFolder, u"verwijzing"_s, isTheRecording},
        {"another recording", harness.recordingsFolder, u"0403202609"_s, inRecordings},
        {"another recording through a linked folder", linked, u"0403202609"_s, inRecordings},
        {"a file of the recordings folder set since", current, u"nieuw"_s, inRecordings},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.situation);
        harness.messages.clear();
        ASSERT_TRUE(harness.Dir1()->setPath(row.folder));
        harness.chooseSelectedPart(row.typed);
        harness.cmdSave()->setFocus();
        harness.save();

        EXPECT_TRUE(editor.saveCalls.isEmpty());
        ASSERT_EQ(harness.messages.messages().size(), 1);
        const RecordedMessage& message = harness.messages.messages().first();
        const QString target = harness.Dir1()->path() + u'/' + row.typed + u".wav"_s;
        EXPECT_EQ(message.text, row.text(target));
        EXPECT_EQ(message.title, u"Bestand wordt niet vervangen"_s);
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        EXPECT_FALSE(message.question);
        EXPECT_EQ(harness.dialog().focusWidget(), harness.txtFile());
    }
    EXPECT_EQ(readAll(harness.currentRecordingPath), recording);
    EXPECT_EQ(readAll(harness.recordingsFolder + u"/0403202609.wav"_s), other);

    // A new name in the recordings folder is refused as well: the timeline would read the new
    // file as a recording.
    harness.messages.clear();
    ASSERT_TRUE(harness.Dir1()->setPath(harness.recordingsFolder));
    harness.chooseSelectedPart(u"0403202608 deel"_s);
    harness.save();
    EXPECT_TRUE(editor.saveCalls.isEmpty());
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_EQ(harness.messages.messages().first().text,
              harness.recordingsFolder +
                  u"/0403202608 deel.wav ligt in de opnamemap, en daar schrijft Zendarc nooit "
                  u"iets bij: de tijdlijn zou het als opname lezen. Kies een andere map; er is "
                  u"niets opgeslagen."_s);
    EXPECT_EQ(harness.messages.messages().first().title, u"Bestand wordt niet vervangen"_s);
    EXPECT_FALSE(QFileInfo::exists(harness.recordingsFolder + u"/0403202608 deel.wav"_s));
}

TEST_F(ExportDialogTest, SelectionOverAnotherExistingFileIsAskedFirstWithNeeAsTheAnswer) {
    harness.currentRecordingPath = addRecording(u"0403202608.wav"_s, patternBytes(1000, 10));
    const QString target = harness.targetFolder + u"/deel.wav"_s;
    writeFile(target, QByteArrayLiteral("vorig deel"));
    const QString question = u"Het bestand "_s + target + u" bestaat al. Wilt u het vervangen?"_s;

    // No answer has been set for the message double, so this first save runs with its default.
    // That must not count as consent: nothing reaches the editor and the focus goes to the name
    // box for another name.
    harness.chooseSelectedPart(u"deel"_s);
    harness.cmdSave()->setFocus();
    harness.save();
    EXPECT_TRUE(editor.saveCalls.isEmpty());
    ASSERT_EQ(harness.messages.messages().size(), 1);
    RecordedMessage asked = harness.messages.messages().first();
    EXPECT_TRUE(asked.question);
    EXPECT_EQ(asked.text, question);
    EXPECT_EQ(asked.title, u"Bestand bestaat al"_s);
    EXPECT_EQ(asked.icon, MessageIcon::Question);
    EXPECT_EQ(harness.dialog().focusWidget(), harness.txtFile());
    EXPECT_EQ(readAll(target), QByteArrayLiteral("vorig deel"));

    harness.messages.clear();
    // The same dialog and the same name again, now answered with Yes. The save continues without a
    // second question and hands the editor the unchanged target path.
    harness.messages.answerWith(MessageAnswer::Yes);
    harness.save();
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_TRUE(harness.messages.messages().first().question);
    // The list was not cleared after the first attempt, so a count of one also confirms that the
    // refused save added nothing.
    ASSERT_EQ(editor.saveCalls.size(), 1);
    EXPECT_EQ(editor.saveCalls[0].path, target);
}

TEST_F(ExportDialogTest, EditorFailureOnASelectionIsShownAsTheEditorWordsItAndLogged) {
    editor.nextSaveResult = zendarc::Failure{"Er is geen gedeelte geselecteerd.",
                                             "/opnamen/abc.wav: Input/output error"};
    const FailureLogCapture log;
    harness.chooseSelectedPart(QStringLiteral("abc"));
    harness.save();
    ASSERT_EQ(harness.messages.messages().size(), 1);
    const RecordedMessage& message = harness.messages.messages().first();
    EXPECT_EQ(message.text, QStringLiteral("Er is geen gedeelte geselecteerd."));
    EXPECT_EQ(log.lines(), QStringList{u"Er is geen gedeelte geselecteerd. "
                                       u"(/opnamen/abc.wav: Input/output error)"_s});
    EXPECT_EQ(message.title, QStringLiteral("Opslaan mislukt"));
    EXPECT_EQ(message.icon, MessageIcon::Critical);
    EXPECT_TRUE(harness.dialog().isVisible());
}

TEST_F(ExportDialogTest, FolderThatNoLongerExistsMakesTheSaveDoNothing) {
    const QString gone = harness.targetFolder + u"/weg"_s;
    QDir().mkpath(gone);
    // The folder has to exist when it is opened and is removed afterwards, so the list still
    // points to it at the time of the save.
    ASSERT_TRUE(harness.Dir1()->setPath(gone));
    QDir(gone).removeRecursively();
    harness.currentRecordingPath = addRecording(QStringLiteral("rec.mp3"), patternBytes(10, 3));

    // Tried with both methods, as they take different routes. In both cases the save stops without
    // a message, without a call to the editor and without creating the folder again.
    harness.save();
    harness.chooseSelectedPart(QStringLiteral("abc"));
    harness.save();

    EXPECT_TRUE(harness.messages.messages().isEmpty());
    EXPECT_TRUE(editor.saveCalls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(ExportDialogTest, RecordingCopiedOntoItselfIsLeftWhole) {
    const QByteArray recording = patternBytes(200 * 1024, 4);
    harness.currentRecordingPath = addRecording(QStringLiteral("rec.mp3"), recording);
    // Source and target are now the same file. A copy that opened its target for writing first
    // would empty the recording before reading it, so this has to be noticed before anything is
    // opened for writing.
    ASSERT_TRUE(harness.Dir1()->setPath(harness.recordingsFolder));

    harness.save();

    EXPECT_EQ(readAll(harness.currentRecordingPath), recording);
    EXPECT_EQ(entriesOf(harness.recordingsFolder), QStringList{QStringLiteral("rec.mp3")});
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_EQ(harness.messages.messages().first().text,
              u"De opname staat al in deze map: "_s + harness.recordingsFolder +
                  u"/rec.mp3 is het bestand zelf. Kies een andere map; er is niets gekopieerd."_s);
    EXPECT_EQ(harness.messages.messages().first().title, CopyFailedTitle);
}

// A whole copy never lands on a file of the recordings folder: when the folder was changed
// since the recording was loaded, its own file of that name stays as it is.
TEST_F(ExportDialogTest, WholeFileCopyNeverReplacesAFileOfTheRecordingsFolder) {
    const QByteArray recording = patternBytes(100 * 1024, 11);
    harness.currentRecordingPath = addRecording(u"0403202608.mp3"_s, recording);
    const QString current = harness.root.filePath(u"opnames-nu"_s);
    QDir().mkpath(current);
    // A different size and pattern from the loaded recording of the same name, so any replacement
    // shows.
    const QByteArray theirs = patternBytes(2000, 12);
    writeFile(current + u"/0403202608.mp3"_s, theirs);
    harness.dialog().setRecordingsFolder([&] { return current; });
    const QString linked = harness.root.filePath(u"koppeling"_s);
    ASSERT_TRUE(QFile::link(current, linked));

    // Three ways to reach one folder: its plain path, the path with "/." and a symbolic link. All
    // must give the same refusal, which again requires comparing resolved paths.
    for (const QString& folder : {current, current + u"/."_s, linked}) {
        SCOPED_TRACE(folder.toStdString());
        harness.messages.clear();
        ASSERT_TRUE(harness.Dir1()->setPath(folder));
        harness.save();
        ASSERT_EQ(harness.messages.messages().size(), 1);
        const RecordedMessage& message = harness.messages.messages().first();
        EXPECT_EQ(message.text, u"Het bestand "_s + harness.Dir1()->path() +
                                    u"/0403202608.mp3 staat al in de opnamemap, en daar wordt "
                                    u"nooit een bestand vervangen. Kies een andere map; er is "
                                    u"niets gekopieerd."_s);
        EXPECT_EQ(message.title, u"Bestand wordt niet vervangen"_s);
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        // Checked inside the loop, so a failure points to the spelling of the folder that caused
        // it.
        EXPECT_EQ(readAll(current + u"/0403202608.mp3"_s), theirs);
        EXPECT_EQ(entriesOf(current), QStringList{u"0403202608.mp3"_s});
    }

    // Onto the loaded recording itself through its folder's "/.": refused as the file itself.
    harness.messages.clear();
    ASSERT_TRUE(harness.Dir1()->setPath(harness.recordingsFolder + u"/."_s));
    harness.save();
    ASSERT_EQ(harness.messages.messages().size(), 1);
    // The recording's own folder is protected too, but here the more precise message has to win:
    // the target is the loaded file itself, not just some file in a recordings folder.
    EXPECT_TRUE(harness.messages.messages().first().text.startsWith(u"De opname staat al"_s));
    EXPECT_EQ(readAll(harness.currentRecordingPath), recording);
}

TEST_F(ExportDialogTest, RecordingWithTheLongestNameTheFileSystemTakesIsCopied) {
    // 251 + 4 = 255 bytes, the most a file name may have. A copy that first writes to a temporary
    // file cannot form that file's name by adding a suffix to this one, because the result would
    // be too long to create.
    const QString name = QString(251, u'r') + u".mp3"_s;
    const QByteArray recording = patternBytes(70 * 1024, 13);
    harness.currentRecordingPath = addRecording(name, recording);
    harness.save();
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_EQ(harness.messages.messages().first().text,
              u"Bestand werd gecopieerd naar "_s + harness.targetFolder + u'/' + name);
    EXPECT_EQ(readAll(harness.targetFolder + u'/' + name), recording);
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{name});
}

// The path of a recording whose name is not UTF-8 holds its bytes (see FileNames); the copy
// keeps them.
TEST_F(ExportDialogTest, RecordingWhoseNameIsNotUtf8IsCopiedUnderItsOwnBytes) {
    // These bytes are not valid UTF-8: 0xC9 opens a two-byte sequence but 0xE9 cannot continue it,
    // and 0xFF does not occur in UTF-8 at all. An ordinary conversion to QString and back would
    // lose them.
    const std::string name = "0403202608 \xC9\xE9n\xFF.mp3";
    const QByteArray recording = patternBytes(70 * 1024, 14);
    // The path is kept as bytes and the file is written with C functions, because a name passed
    // through QFile would be encoded again and could not carry these bytes.
    const std::string source = FileNames::toLocal(harness.recordingsFolder) + '/' + name;
    std::FILE* file = std::fopen(source.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(recording.constData(), 1, std::size_t(recording.size()), file),
              std::size_t(recording.size()));
    std::fclose(file);
    // fromLocal and toLocal must be each other's inverse for this path. The dialog receives the
    // QString form and has to turn it back into the same bytes for both source and target.
    harness.currentRecordingPath = FileNames::fromLocal(source);

    harness.save();

    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_EQ(harness.messages.messages().first().title, u"Mededeling"_s);
    const std::string target = FileNames::toLocal(harness.targetFolder) + '/' + name;
    std::FILE* copy = std::fopen(target.c_str(), "rb");
    ASSERT_NE(copy, nullptr);
    // One byte more than the recording, so that a copy that is too long shows as well. For 71680
    // bytes the buffer holds 71681; a longer copy fills it and then differs in size, while a
    // shorter one is cut down to what was read.
    QByteArray copied(recording.size() + 1, '\0');
    copied.resize(qsizetype(std::fread(copied.data(), 1, std::size_t(copied.size()), copy)));
    std::fclose(copy);
    EXPECT_EQ(copied, recording);
    // QTemporaryDir cannot name these files to remove them.
    std::remove(source.c_str());
    std::remove(target.c_str());
}

// Failures of a whole-file copy: each is named, and the target folder keeps exactly what it
// held before (no partial or temporary file, an older copy untouched).
TEST_F(ExportDialogTest, FailedCopyIsNamedAndLeavesTheTargetFolderAsItWas) {
    struct Case {
        const char* situation;
        std::function<void()> arrange;
        std::function<QString()> expectedText;
        QString title = CopyFailedTitle;
    };
    const QString recordingName = QStringLiteral("rec.mp3");
    const QString source = harness.recordingsFolder + u'/' + recordingName;
    const QString target = harness.targetFolder + u'/' + recordingName;
    const QByteArray oldCopy = QByteArrayLiteral("oude kopie");
    const Case cases[] = {
        {"no recording loaded", [&] { harness.currentRecordingPath.clear(); },
         [] { return QStringLiteral("Er is geen opname geladen; er is niets gekopieerd."); }},
        {"recording deleted since it was loaded",
         [&] {
             harness.currentRecordingPath = source;
             QFile::remove(source);
         },
         [&] {
             return u"Het bestand "_s + source + u" bestaat niet meer; er is niets gekopieerd."_s;
         }},
        {"a folder holds the target's name",
         [&] {
             QFile::remove(target);
             QDir().mkpath(target + u"/inhoud"_s);
         },
         [&] {
             return target + u" is een map, geen bestand. Kies een andere naam; er is niets "
                             u"gekopieerd."_s;
         },
         u"Bestand wordt niet vervangen"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.situation);
        harness.messages.clear();
        QDir(target).removeRecursively();
        writeFile(source, patternBytes(100 * 1024, 5));
        writeFile(target, oldCopy);
        harness.currentRecordingPath = source;
        row.arrange();
        const QStringList before = entriesOf(harness.targetFolder);
        const QByteArray targetBefore = readAll(target);

        harness.save();

        EXPECT_EQ(entriesOf(harness.targetFolder), before);
        EXPECT_EQ(readAll(target), targetBefore);
        ASSERT_EQ(harness.messages.messages().size(), 1);
        const RecordedMessage& message = harness.messages.messages().first();
        EXPECT_EQ(message.text, row.expectedText());
        EXPECT_EQ(message.title, row.title);
        EXPECT_NE(message.icon, MessageIcon::Information);
        EXPECT_TRUE(harness.dialog().isVisible());
    }
}

// The file size limit makes the write fail part-way, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

TEST_F(ExportDialogTest, CopyOntoAFullDiskKeepsTheOldCopyAndLeavesNoPartialFile) {
    const QByteArray recording = patternBytes(300 * 1024, 6);
    harness.currentRecordingPath = addRecording(QStringLiteral("rec.mp3"), recording);
    const QString target = harness.targetFolder + u"/rec.mp3"_s;
    writeFile(target, QByteArrayLiteral("oude kopie"));

    const FailureLogCapture log;
    {
        FileSizeLimit limit(100 * 1024);
        harness.save();
    }

    EXPECT_EQ(readAll(target), QByteArrayLiteral("oude kopie"));
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{QStringLiteral("rec.mp3")});
    ASSERT_EQ(harness.messages.messages().size(), 1);
    const QString shown =
        u"De schijf van "_s + harness.targetFolder + u" is vol; er is niets gekopieerd."_s;
    EXPECT_EQ(harness.messages.messages().first().text, shown);
    EXPECT_EQ(harness.messages.messages().first().title, CopyFailedTitle);
    // The log has what the box leaves out: the file and the system's reason.
    EXPECT_EQ(log.lines(), QStringList{shown + u" ("_s + target + u": "_s +
                                       QString::fromLocal8Bit(std::strerror(EFBIG)) + u')'});
}

TEST_F(ExportDialogTest, CopyWithoutTheRightToReadOrWriteIsNamed) {
    if (ranAsUnprivilegedUser())
        return;
    const QString source = addRecording(QStringLiteral("rec.mp3"), patternBytes(1000, 7));
    harness.currentRecordingPath = source;
    const QFile::Permissions ownerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    struct Case {
        const char* situation;
        QString path;
        QFile::Permissions withheld;
        QString expectedText;
    };
    const Case cases[] = {
        {"target folder not writable", harness.targetFolder, QFile::WriteOwner,
         u"In de map "_s + harness.targetFolder +
             u" kan niet geschreven worden; er is niets gekopieerd."_s},
        {"recording not readable", source, QFile::ReadOwner | QFile::ExeOwner,
         u"Het bestand "_s + source +
             u" kan niet gelezen worden (geen toegang); er is niets gekopieerd."_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.situation);
        harness.messages.clear();
        QFile::setPermissions(row.path, ownerAll & ~row.withheld);
        harness.save();
        QFile::setPermissions(row.path, ownerAll);

        EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
        ASSERT_EQ(harness.messages.messages().size(), 1);
        EXPECT_EQ(harness.messages.messages().first().text, row.expectedText);
        EXPECT_EQ(harness.messages.messages().first().title, CopyFailedTitle);
    }
}

TEST_F(ExportDialogTest, ExitButtonClosesTheDialog) {
    QTest::mouseClick(harness.control<QPushButton>("cmdExit"), Qt::LeftButton);
    EXPECT_FALSE(harness.dialog().isVisible());
    // Leaving through the button gives the same result as closing the dialog with Escape; the
    // saves before it do not turn it into Accepted.
    EXPECT_EQ(harness.dialog().result(), QDialog::Rejected);
}

TEST(ExportDialogOpening, EveryOpeningIsAFreshModalDialogOwnedByTheMainWindow) {
    FakeAudioEditor editor;
    RecordingMessageService messages;
    operations::WorkQueue queue;
    QWidget mainWindow;
    ScriptedDialogRunner runner;
    QString recording = QStringLiteral("/opnames/rec.mp3");
    int openings = 0;
    const auto checkAndChange = [&](QDialog& dialog) {
        ++openings;
        EXPECT_EQ(dialog.parentWidget(), &mainWindow);
        EXPECT_TRUE(dialog.isModal());
        auto* wholeFile = dialog.findChild<QRadioButton*>(QStringLiteral("optMethode0"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtFile"));
        EXPECT_TRUE(wholeFile->isChecked());
        EXPECT_TRUE(name->text().isEmpty());
        dialog.findChild<QRadioButton*>(QStringLiteral("optMethode1"))->click();
        name->setText(QStringLiteral("abc"));
    };
    runner.enqueue(checkAndChange);
    runner.enqueue(checkAndChange);

    for (int i = 0; i < 2; ++i)
        showExportDialog(
            &mainWindow, runner, editor, [&] { return recording; }, messages, queue);

    EXPECT_EQ(openings, 2);
    EXPECT_EQ(runner.shownDialogs(), QStringList(2, QStringLiteral("frmOpslaan")));
}

} // namespace

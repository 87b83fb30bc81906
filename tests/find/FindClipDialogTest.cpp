#include "find/FindClipDialog.h"

#include "operations/WorkQueue.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const timeline::LocalClock Clock;

timeline::Instant at(const QDate& date, const QTime& time) {
    return Clock.instantOf(date, time);
}

operations::FoundClip hit(const QDate& date, const QTime& time, int lengthMs,
                          const QString& fileName, int score) {
    operations::FoundClip found;
    found.date = date;
    found.start = at(date, time);
    found.length = lengthMs * timeline::NanosPerMillisecond;
    found.fileName = fileName;
    found.offset = found.start - at(date, QTime(time.hour(), 0));
    found.score = score;
    return found;
}

const QDate Yesterday(2027, 1, 3);
// Found first in the later recording, as a search that reads recordings in any order may.
const operations::FoundClip Late =
    hit(Yesterday, QTime(12, 20, 0, 50), 20000, u"0301202712.mp3"_s, 64);
const operations::FoundClip Early =
    hit(Yesterday, QTime(8, 20, 0, 50), 20000, u"0301202708.mp3"_s, 87);

QStringList rowTexts(const QTreeWidget& list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list.topLevelItem(row);
    for (int column = 0; item && column < list.columnCount(); ++column)
        texts.append(item->text(column));
    return texts;
}

class FindClipDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString recordings = dir.filePath(u"opnames"_s);
    FixedClock clock{QDateTime(QDate(2027, 1, 4), QTime(15, 0))};
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    operations::WorkQueue queue;
    std::optional<operations::ClipSource> selection;
    FindActions::Search search;
    std::vector<operations::FindRequest> requests;
    std::atomic<bool> searchedOnWindowThread{false};
    std::vector<operations::FoundClip> shown;
    std::vector<QString> csvSaved;
    std::vector<std::pair<QString, operations::FindRequest>> evidenceSaved;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(recordings)); }

    std::unique_ptr<FindClipDialog> open(int retentionDays = 0) {
        FindActions actions;
        actions.search = [this](const operations::FindRequest& request,
                                const operations::FindClip::HitReport& report,
                                operations::JobControl& control) {
            if (QThread::currentThread() == QApplication::instance()->thread())
                searchedOnWindowThread = true;
            requests.push_back(request);
            return search(request, report, control);
        };
        actions.saveCsv = [this](const QString& path, const operations::FindSummary&) {
            csvSaved.push_back(path);
            return zendarc::Result<void>();
        };
        actions.saveEvidence = [this](const QString& prefix, const operations::FindRequest& request,
                                      const operations::FindSummary&) {
            evidenceSaved.emplace_back(prefix, request);
            return zendarc::Result<QStringList>(
                QStringList{prefix + u".txt"_s, prefix + u".sha256"_s, prefix + u".csv"_s});
        };
        auto dialog = std::make_unique<FindClipDialog>(FindDialogServices{
            messages, dialogs, clock, queue, std::move(actions), [this] { return recordings; },
            dir.filePath(u"cache"_s), retentionDays, [this] { return selection; },
            [this](const operations::FoundClip& found) { shown.push_back(found); }, Clock});
        dialog->show();
        return dialog;
    }

    // A search that reports the late hit, then the early one, and sums up in clock order.
    void searchFindingBoth() {
        search = [](const operations::FindRequest&, const operations::FindClip::HitReport& report,
                    operations::JobControl&) -> zendarc::Result<operations::FindSummary> {
            report(Late);
            report(Early);
            operations::FindSummary summary;
            summary.clipLength = 20 * timeline::NanosPerSecond;
            summary.hits = {Early, Late};
            summary.recordingsSearched = 5;
            summary.notSearched = {{u"0301202711.wav"_s, u"het bestand is beschadigd"_s}};
            return summary;
        };
    }

    static void waitForSearch(FindClipDialog& dialog) {
        QElapsedTimer timer;
        timer.start();
        while (dialog.searching() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(dialog.searching());
    }

    void searchFile(FindClipDialog& dialog, const QString& file) {
        dialog.optBestand->setChecked(true);
        dialog.txtBestand->setText(file);
        dialog.cmdZoeken->click();
        waitForSearch(dialog);
    }

    QString clipFile() {
        const QString file = dir.filePath(u"spot.wav"_s);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("RIFF");
        return file;
    }

    void answerSave(const QString& path) {
        dialogs.enqueue([path](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(path);
            static_cast<QDialog&>(files).accept();
        });
    }
};

TEST_F(FindClipDialogTest, showsItsControlsByTheirTextsOnTheLastWeek) {
    const auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), u"Zoek fragment"_s);
    EXPECT_EQ(dialog->accessibleName(), u"Zoek fragment"_s);
    QStringList buttons;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        buttons.append(button->text());
        EXPECT_EQ(button->accessibleName(), button->text()) << button->objectName().toStdString();
    }
    buttons.sort();
    EXPECT_EQ(buttons,
              (QStringList{u"Annuleren"_s, u"Bewijs van uitzending opslaan ..."_s,
                           u"Bladeren ..."_s, u"Geluidsbestand:"_s, u"Geselecteerd gedeelte"_s,
                           u"Opslaan als CSV ..."_s, u"Sluiten"_s, u"Zoeken"_s}));
    QStringList frames;
    for (const QGroupBox* frame : dialog->findChildren<QGroupBox*>()) {
        frames.append(frame->title());
        EXPECT_EQ(frame->accessibleName(), frame->title());
    }
    frames.sort();
    EXPECT_EQ(frames, (QStringList{u"Fragment"_s, u"Zoeken in"_s}));
    EXPECT_EQ(dialog->datVan->accessibleName(), u"Van"_s);
    EXPECT_EQ(dialog->datTot->accessibleName(), u"Tot en met"_s);
    EXPECT_EQ(dialog->lstGevonden->accessibleName(), u"Gevonden"_s);
    const QTreeWidgetItem* header = dialog->lstGevonden->headerItem();
    QStringList columns;
    for (int column = 0; column < header->columnCount(); ++column)
        columns.append(header->text(column));
    EXPECT_EQ(columns,
              (QStringList{u"Datum"_s, u"Begint om"_s, u"Lengte"_s, u"Opname"_s, u"Score"_s}));

    EXPECT_EQ(dialog->datVan->text(), u"29-12-2026"_s);
    EXPECT_EQ(dialog->datTot->text(), u"04-01-2027"_s);
    // Nothing selected: the file is the clip, and nothing is there to save or cancel.
    EXPECT_EQ(dialog->lblSelectie->text(), u"Er is niets geselecteerd."_s);
    EXPECT_TRUE(dialog->optBestand->isChecked());
    EXPECT_FALSE(dialog->cmdAnnuleren->isEnabled());
    EXPECT_FALSE(dialog->cmdCsv->isEnabled());
    EXPECT_FALSE(dialog->cmdBewijs->isEnabled());
}

TEST_F(FindClipDialogTest, aSelectionMadeWhileTheWindowIsOpenIsShownWhenItIsActiveAgain) {
    const auto dialog = open();
    ASSERT_TRUE(dialog->optBestand->isChecked());
    selection = operations::ClipSource::ofClock(at(Yesterday, QTime(8, 20)),
                                                at(Yesterday, QTime(8, 20, 15)));
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(dialog.get(), &activated);
    EXPECT_EQ(dialog->lblSelectie->text(),
              u"03-01-2027 08:20:00.000 tot 08:20:15.000 (0:15.000)"_s);
    EXPECT_TRUE(dialog->optSelectie->isChecked());

    // Choosing the selection reads it again, also where the window was not left.
    selection =
        operations::ClipSource::ofClock(at(Yesterday, QTime(9, 0)), at(Yesterday, QTime(9, 0, 30)));
    dialog->optBestand->setChecked(true);
    dialog->optSelectie->click();
    EXPECT_EQ(dialog->lblSelectie->text(),
              u"03-01-2027 09:00:00.000 tot 09:00:30.000 (0:30.000)"_s);
}

TEST_F(FindClipDialogTest, aShortRetentionLimitsTheDays) {
    const auto dialog = open(3);
    EXPECT_EQ(dialog->datVan->text(), u"02-01-2027"_s);
    EXPECT_EQ(dialog->datVan->minimumDate(), QDate(2027, 1, 2));
    EXPECT_EQ(dialog->datTot->maximumDate(), QDate(2027, 1, 4));
}

TEST_F(FindClipDialogTest, searchesTheSelectionOffTheWindowThreadAndListsHitsAsTheyCome) {
    selection = operations::ClipSource::ofClock(at(Yesterday, QTime(8, 20)),
                                                at(Yesterday, QTime(8, 20, 20)));
    std::mutex gate;
    gate.lock();
    search = [&gate](const operations::FindRequest&, const operations::FindClip::HitReport& report,
                     operations::JobControl&) -> zendarc::Result<operations::FindSummary> {
        report(Late);
        // Held here until the window has shown the first hit.
        const std::lock_guard<std::mutex> held(gate);
        report(Early);
        operations::FindSummary summary;
        summary.hits = {Early, Late};
        summary.recordingsSearched = 5;
        return summary;
    };
    const auto dialog = open();
    EXPECT_EQ(dialog->lblSelectie->text(),
              u"03-01-2027 08:20:00.000 tot 08:20:20.000 (0:20.000)"_s);
    EXPECT_TRUE(dialog->optSelectie->isChecked());
    dialog->datVan->setDate(QDate(2027, 1, 2));
    dialog->datTot->setDate(QDate(2027, 1, 3));
    dialog->cmdZoeken->click();

    QElapsedTimer timer;
    timer.start();
    while (dialog->lstGevonden->topLevelItemCount() == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(rowTexts(*dialog->lstGevonden, 0),
              (QStringList{u"03-01-2027"_s, u"12:20:00.050"_s, u"0:20.000"_s, u"0301202712.mp3"_s,
                           u"64"_s}));
    EXPECT_EQ(dialog->lblStatus->text(), u"Zoekt ... 1 keer gevonden"_s);
    EXPECT_TRUE(dialog->searching());
    EXPECT_FALSE(dialog->cmdZoeken->isEnabled());
    EXPECT_TRUE(dialog->cmdAnnuleren->isEnabled());
    EXPECT_FALSE(dialog->cmdCsv->isEnabled());
    gate.unlock();
    waitForSearch(*dialog);

    EXPECT_FALSE(searchedOnWindowThread);
    ASSERT_EQ(requests.size(), 1U);
    const operations::FindRequest& request = requests.front();
    EXPECT_TRUE(request.clip.fromArchive());
    EXPECT_EQ(request.clip.from, selection->from);
    EXPECT_EQ(request.clip.to, selection->to);
    EXPECT_EQ(request.firstDay, QDate(2027, 1, 2));
    EXPECT_EQ(request.lastDay, QDate(2027, 1, 3));
    EXPECT_EQ(request.recordingsFolder, recordings);
    EXPECT_EQ(request.indexCacheFolder, dir.filePath(u"cache"_s));
    EXPECT_EQ(request.minimumScore, operations::DefaultMinimumScore);
    // The summary's clock order replaces the order of finding.
    ASSERT_EQ(dialog->lstGevonden->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(*dialog->lstGevonden, 0),
              (QStringList{u"03-01-2027"_s, u"08:20:00.050"_s, u"0:20.000"_s, u"0301202708.mp3"_s,
                           u"87"_s}));
    EXPECT_EQ(rowTexts(*dialog->lstGevonden, 1)[1], u"12:20:00.050"_s);
    EXPECT_EQ(dialog->lblStatus->text(), u"2 keer gevonden in 5 opnamen."_s);
    EXPECT_EQ(dialog->prgZoeken->value(), 100);
    EXPECT_TRUE(dialog->cmdZoeken->isEnabled());
    EXPECT_FALSE(dialog->cmdAnnuleren->isEnabled());
    EXPECT_TRUE(dialog->cmdCsv->isEnabled());
    EXPECT_TRUE(dialog->cmdBewijs->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(FindClipDialogTest, saysWhatWasNotSearchedAndWhenNothingWasFound) {
    searchFindingBoth();
    const auto dialog = open();
    searchFile(*dialog, clipFile());
    EXPECT_EQ(dialog->lblStatus->text(),
              u"2 keer gevonden in 5 opnamen. Niet doorzocht: 1 opname."_s);
    EXPECT_EQ(dialog->lblStatus->toolTip(), u"0301202711.wav: het bestand is beschadigd"_s);

    search = [](const operations::FindRequest&, const operations::FindClip::HitReport&,
                operations::JobControl&) -> zendarc::Result<operations::FindSummary> {
        operations::FindSummary summary;
        summary.recordingsSearched = 1;
        return summary;
    };
    dialog->cmdZoeken->click();
    waitForSearch(*dialog);
    EXPECT_EQ(dialog->lblStatus->text(), u"Niet gevonden in 1 opname."_s);
    EXPECT_EQ(dialog->lstGevonden->topLevelItemCount(), 0);
    EXPECT_EQ(requests.back().clip.audioFile, dir.filePath(u"spot.wav"_s));
}

TEST_F(FindClipDialogTest, cancelStopsTheSearchAndAFailureIsShown) {
    search = [](const operations::FindRequest&, const operations::FindClip::HitReport&,
                operations::JobControl& control) -> zendarc::Result<operations::FindSummary> {
        while (!control.cancelled())
            QThread::msleep(5);
        return zendarc::Failure{"Geannuleerd.", {}, zendarc::FailureKind::Cancelled};
    };
    const auto dialog = open();
    dialog->optBestand->setChecked(true);
    dialog->txtBestand->setText(clipFile());
    dialog->cmdZoeken->click();
    ASSERT_TRUE(dialog->searching());
    dialog->cmdAnnuleren->click();
    waitForSearch(*dialog);
    EXPECT_EQ(dialog->lblStatus->text(), u"Het zoeken is geannuleerd."_s);
    EXPECT_TRUE(dialog->cmdZoeken->isEnabled());
    EXPECT_FALSE(dialog->cmdCsv->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());

    search = [](const operations::FindRequest&, const operations::FindClip::HitReport&,
                operations::JobControl&) -> zendarc::Result<operations::FindSummary> {
        return zendarc::Failure{"In spot.wav is geen geluid om naar te zoeken.", "stil",
                                zendarc::FailureKind::NoAudio};
    };
    dialog->cmdZoeken->click();
    waitForSearch(*dialog);
    EXPECT_EQ(dialog->lblStatus->text(), u"Het zoeken is mislukt."_s);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, u"In spot.wav is geen geluid om naar te zoeken."_s);
    EXPECT_EQ(messages.messages()[0].title, u"Zoek fragment"_s);
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Critical);
}

TEST_F(FindClipDialogTest, closingTheWindowCancelsItsSearch) {
    std::atomic<bool> sawCancel{false};
    search =
        [&sawCancel](const operations::FindRequest&, const operations::FindClip::HitReport&,
                     operations::JobControl& control) -> zendarc::Result<operations::FindSummary> {
        while (!control.cancelled())
            QThread::msleep(5);
        sawCancel = true;
        return zendarc::Failure{"Geannuleerd.", {}, zendarc::FailureKind::Cancelled};
    };
    const auto dialog = open();
    dialog->txtBestand->setText(clipFile());
    dialog->cmdZoeken->click();
    ASSERT_TRUE(dialog->searching());
    dialog->close();
    waitForSearch(*dialog);
    EXPECT_TRUE(sawCancel);
}

TEST_F(FindClipDialogTest, refusesAClipOrDaysItCannotSearch) {
    search = [](const operations::FindRequest&, const operations::FindClip::HitReport&,
                operations::JobControl&) -> zendarc::Result<operations::FindSummary> {
        return operations::FindSummary{};
    };
    const struct {
        const char* what;
        std::function<void(FindClipDialog&)> set;
        QString message;
    } rows[] = {
        {"no file given", [](FindClipDialog& d) { d.txtBestand->clear(); },
         u"Kies eerst het geluidsbestand om naar te zoeken."_s},
        {"a file that is not there",
         [this](FindClipDialog& d) { d.txtBestand->setText(dir.filePath(u"weg.wav"_s)); },
         u"Het geluidsbestand %1 bestaat niet."_s.arg(dir.filePath(u"weg.wav"_s))},
        {"the first day after the last",
         [this](FindClipDialog& d) {
             d.txtBestand->setText(clipFile());
             d.datVan->setDate(QDate(2027, 1, 4));
             d.datTot->setDate(QDate(2027, 1, 1));
         },
         u"De eerste dag (04-01-2027) ligt na de laatste (01-01-2027): kies een eerste dag die "
         u"er niet na ligt."_s},
        {"the selection gone since the window opened",
         [this](FindClipDialog& d) {
             selection.reset();
             d.optSelectie->setChecked(true);
         },
         u"Er is niets geselecteerd. Selecteer eerst een gedeelte van een opname, of kies een "
         u"geluidsbestand."_s},
    };
    for (const auto& row : rows) {
        selection = operations::ClipSource::ofClock(1, 2);
        messages.clear();
        const auto dialog = open();
        dialog->optBestand->setChecked(true);
        row.set(*dialog);
        dialog->cmdZoeken->click();
        EXPECT_FALSE(dialog->searching()) << row.what;
        EXPECT_EQ(messages.texts(), QStringList{row.message}) << row.what;
    }
    EXPECT_TRUE(requests.empty());
}

TEST_F(FindClipDialogTest, aChosenFileIsTheClip) {
    searchFindingBoth();
    selection = operations::ClipSource::ofClock(1, 2);
    const QString file = clipFile();
    const auto dialog = open();
    EXPECT_TRUE(dialog->optSelectie->isChecked());
    dialogs.enqueue([file](QDialog& fileDialog) {
        auto& files = dynamic_cast<QFileDialog&>(fileDialog);
        EXPECT_EQ(files.windowTitle(), u"Kies het fragment"_s);
        EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
        files.selectFile(file);
        static_cast<QDialog&>(files).accept();
    });
    dialog->cmdBladeren->click();
    EXPECT_EQ(dialog->txtBestand->text(), file);
    EXPECT_TRUE(dialog->optBestand->isChecked());
    dialog->cmdZoeken->click();
    waitForSearch(*dialog);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].clip.audioFile, file);
    EXPECT_FALSE(requests[0].clip.fromArchive());
}

TEST_F(FindClipDialogTest, aDoubleClickOrEnterShowsThatHit) {
    searchFindingBoth();
    const auto dialog = open();
    searchFile(*dialog, clipFile());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTreeWidget& list = *dialog->lstGevonden;
    const QTreeWidgetItem* second = list.topLevelItem(1);
    const QPoint centre = list.visualItemRect(second).center();
    // A double click is a press and a release, then a second press that comes as a double one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].fileName, Late.fileName);
    EXPECT_EQ(shown[0].offset, Late.offset);
    EXPECT_EQ(shown[0].length, Late.length);

    list.setCurrentItem(list.topLevelItem(0));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].fileName, Early.fileName);
    EXPECT_EQ(shown[1].start, Early.start);
    // The key that opens a hit does not press a button of the dialog as well.
    EXPECT_FALSE(dialog->searching());
    EXPECT_EQ(requests.size(), 1U);
}

TEST_F(FindClipDialogTest, savesTheListAndTheProofButNeverIntoTheRecordingsFolder) {
    searchFindingBoth();
    const auto dialog = open();
    searchFile(*dialog, clipFile());

    answerSave(dir.filePath(u"lijst.csv"_s));
    dialog->cmdCsv->click();
    EXPECT_EQ(csvSaved, std::vector<QString>{dir.filePath(u"lijst.csv"_s)});
    EXPECT_EQ(messages.texts().value(0),
              u"De lijst werd opgeslagen als %1."_s.arg(dir.filePath(u"lijst.csv"_s)));

    answerSave(dir.filePath(u"bewijs.txt"_s));
    dialog->cmdBewijs->click();
    ASSERT_EQ(evidenceSaved.size(), 1U);
    EXPECT_EQ(evidenceSaved[0].first, dir.filePath(u"bewijs"_s));
    EXPECT_EQ(evidenceSaved[0].second.clip.audioFile, requests.back().clip.audioFile);
    EXPECT_EQ(evidenceSaved[0].second.firstDay, requests.back().firstDay);
    EXPECT_EQ(messages.texts().value(1),
              u"Het bewijs van uitzending werd opgeslagen: %1, %2 en %3."_s.arg(
                  dir.filePath(u"bewijs.txt"_s), dir.filePath(u"bewijs.sha256"_s),
                  dir.filePath(u"bewijs.csv"_s)));

    // Into the recordings folder: refused with the operations' reason, nothing written.
    messages.clear();
    answerSave(recordings + u"/lijst.csv"_s);
    dialog->cmdCsv->click();
    answerSave(recordings + u"/bewijs.txt"_s);
    dialog->cmdBewijs->click();
    EXPECT_EQ(csvSaved.size(), 1U);
    EXPECT_EQ(evidenceSaved.size(), 1U);
    ASSERT_EQ(messages.messages().size(), 2);
    for (const RecordedMessage& message : messages.messages()) {
        EXPECT_EQ(message.icon, MessageIcon::Critical);
        EXPECT_TRUE(message.text.contains(recordings)) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(u"er is niets opgeslagen"_s))
            << message.text.toStdString();
    }

    // An existing file is replaced only when the user agrees.
    messages.clear();
    answerSave(dir.filePath(u"lijst.csv"_s));
    QFile existing(dir.filePath(u"lijst.csv"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    dialog->cmdCsv->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].question);
    EXPECT_EQ(messages.messages()[0].text,
              u"%1 bestaat al. Wilt u het vervangen?"_s.arg(dir.filePath(u"lijst.csv"_s)));
    EXPECT_EQ(csvSaved.size(), 1U);
    messages.answerWith(MessageAnswer::Yes);
    answerSave(dir.filePath(u"lijst.csv"_s));
    dialog->cmdCsv->click();
    EXPECT_EQ(csvSaved.size(), 2U);
}

} // namespace

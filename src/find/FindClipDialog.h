// "Zoek fragment": looks for a clip (the main window's selection, or an audio file) in the
// recordings of a range of days, by its sound. The search runs on the program's work queue;
// its hits are listed as they come (date, start, length, recording, score), and a hit that is
// activated (double click, Enter) is shown in the main window as its selection. The list is
// saved as CSV or as a proof of broadcast, never into the recordings folder. A window that
// stays open beside the main window; closing it cancels a search that still runs.
#pragma once

#include "operations/FindClip.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace operations {
class WorkQueue;
template <class T> class Operation;
} // namespace operations

class Clock;
class DialogRunner;
class MessageService;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the dialog has done below it: the search itself (on a thread of the work queue, hits
// reported there), and the two writers of its results.
struct FindActions {
    using Search = std::function<zendarc::Result<operations::FindSummary>(
        const operations::FindRequest&, const operations::FindClip::HitReport&,
        operations::JobControl&)>;
    Search search;
    std::function<zendarc::Result<void>(const QString& path, const operations::FindSummary&)>
        saveCsv;
    // Gives the files written.
    std::function<zendarc::Result<QStringList>(
        const QString& prefix, const operations::FindRequest&, const operations::FindSummary&)>
        saveEvidence;
};

struct FindDialogServices {
    MessageService& messages;
    DialogRunner& dialogs;
    const Clock& clock;
    operations::WorkQueue& queue;
    FindActions actions;
    std::function<QString()> recordingsFolder;
    QString indexCacheFolder;
    // How many days the recorder keeps its files; 0 when not known.
    int retentionDays = 0;
    // The main window's selection as a stretch of the clock; none when nothing is selected.
    std::function<std::optional<operations::ClipSource>()> selection;
    std::function<void(const operations::FoundClip&)> showHit;
    timeline::LocalClock localClock;
};

class FindClipDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindClipDialog(FindDialogServices services, QWidget* parent = nullptr);
    ~FindClipDialog() override;

    // Reads the main window's selection again and shows it; takes it as the clip when there
    // is one and no file was given.
    void refreshSelection();
    bool searching() const;

    QRadioButton* optSelectie = nullptr;
    QLabel* lblSelectie = nullptr;
    QRadioButton* optBestand = nullptr;
    QLineEdit* txtBestand = nullptr;
    QPushButton* cmdBladeren = nullptr;
    QDateEdit* datVan = nullptr;
    QDateEdit* datTot = nullptr;
    QPushButton* cmdZoeken = nullptr;
    QPushButton* cmdAnnuleren = nullptr;
    QProgressBar* prgZoeken = nullptr;
    QLabel* lblStatus = nullptr;
    QTreeWidget* lstGevonden = nullptr;
    QPushButton* cmdCsv = nullptr;
    QPushButton* cmdBewijs = nullptr;
    QPushButton* cmdSluiten = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window after selecting in the main window shows that selection.
    bool event(QEvent* event) override;

private:
    void readSelection();
    void browse();
    void startSearch();
    void addHit(const operations::FoundClip& hit);
    void searchFinished();
    void showHit(QTreeWidgetItem* item);
    void saveCsv();
    void saveEvidence();
    std::optional<operations::ClipSource> chosenClip();
    QString askSavePath(const QString& title, const QString& filter, const QString& suffix);
    // The user's consent to write every target; says why not when one may not be written.
    bool mayWrite(const QStringList& targets);
    void setSearching(bool on);

    FindDialogServices services_;
    std::optional<operations::ClipSource> selection_;
    std::unique_ptr<operations::Operation<operations::FindSummary>> job_;
    std::vector<operations::FoundClip> hits_;
    std::optional<operations::FindRequest> request_;
    std::optional<operations::FindSummary> summary_;
};

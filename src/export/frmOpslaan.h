// The export dialog: saves the loaded recording whole, as a byte copy under its own name, or
// the part selected in the audio editor, as a WAV file under a typed name plus ".wav", into
// the folder opened in the folder list. With a span of clock time loaded, the selection is
// that stretch of the clock, across files and hours, with gaps as silence; the whole file is
// the recording under the cursor. The dialog stays open after a save. Neither kind of
// save ever replaces the loaded recording or a file in the recordings folder; a selection
// replaces another existing file only when the user says so.
#pragma once

#include "export/ExportEvidence.h"
#include "operations/ExportStretch.h"
#include "operations/Job.h"
#include "operations/WorkQueue.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class AudioEditor;
class DriveList;
class FolderList;
class MessageService;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmOpslaan : public QDialog {
    Q_OBJECT
public:
    // Method ids of methodGroup_.
    static constexpr int WholeFile = 0;
    static constexpr int SelectedPart = 1;
    // A stretch of the clock typed as two dates and times, across files and hours.
    static constexpr int TypedStretch = 2;

    // currentRecordingPath gives the full path of the loaded recording, empty before any load;
    // it is read at the moment of saving.
    // The exports run on queue, which must outlive the dialog.
    frmOpslaan(AudioEditor& editor, std::function<QString()> currentRecordingPath,
               MessageService& messages, operations::WorkQueue& queue, QWidget* parent = nullptr);

    // The recordings folder as the program holds it now, read at the moment of saving. The
    // loaded recording's own folder is protected without it.
    void setRecordingsFolder(std::function<QString()> recordingsFolder) {
        recordingsFolder_ = std::move(recordingsFolder);
    }
    // What "Met controlegegevens" needs: the station's name, the recordings' lengths and the
    // clock. Without it the station is left unset, the decoder measures and the system clock
    // tells the time.
    void setEvidenceSettings(EvidenceSettings settings);

    // True while an export runs on the work queue; the dialog shows its progress meanwhile.
    bool isSaving() const { return job_ != nullptr; }

Q_SIGNALS:
    // A save that ran on the work queue has ended and its messages are shown.
    void saveEnded();

private:
    void Drive1_Change();
    void optMethode_Click(int index);
    void cmdSave_Click();
    void saveWholeFile(const QString& folder);
    void saveSelection(const QString& folder);
    // A selection of a span loaded in the editor: its stretch of clock time written from the
    // recordings folder's timeline, as the command line exports it.
    void saveSpanSelection(const QString& target);
    // The stretch typed in "Van ... tot ...", written as the command line exports it.
    void saveTypedStretch(const QString& target);
    // Writes [from, to) of the recordings folder's clock to target on the work queue and
    // reports it, the report starting with savedText.
    void exportClockStretch(const QString& target, timeline::Instant from, timeline::Instant to,
                            const QString& savedText);
    // "Van ... tot ..." starts from the editor's selection, where it lies on the clock.
    void fillTypedStretch();
    // Runs an operation on the work queue behind the progress window; ended runs on the
    // dialog's thread once the operation is over, while the job can still be asked.
    void runJob(std::unique_ptr<operations::Job> job, std::function<void()> ended);
    void jobEnded();
    // The failure of an operation, unless the user cancelled it.
    void showFailure(const zendarc::Failure& failure, const QString& title);
    // The gaps and the shortfalls a clip holds as silence, one line each; empty when none.
    QString silenceReport(const clip::WrittenClip& clip) const;
    void refuseName(const QString& text, const QString& title);
    // Whether a selection may be written to target: refused over the loaded recording or a
    // file of a recordings folder, asked over any other existing file.
    bool selectionTargetAllowed(const QString& target);
    QStringList protectedFolders() const;
    // Asks before the proof of origin of a selection replaces existing files.
    bool evidenceTargetsAllowed(const QString& target);
    // Where the loaded recording lies on the clock, for its proof of origin; says why not
    // (with what was not done) and gives nothing when that is not known.
    std::optional<clip::RecordingPlace> placeForEvidence(const QString& source,
                                                         const QString& notDone);
    // Writes the proof of origin beside a saved file; the text to add to the report of the
    // save, or a message of its own when it failed.
    QString writeEvidence(const SavedStretch& stretch, const QString& savedText);

    AudioEditor& editor_;
    std::function<QString()> currentRecordingPath_;
    std::function<QString()> recordingsFolder_;
    MessageService& messages_;
    EvidenceSettings evidenceSettings_;
    std::unique_ptr<timeline::DurationSource> ownDurations_;
    operations::WorkQueue& queue_;
    std::unique_ptr<operations::Job> job_;
    std::function<void()> jobEnded_;
    class JobProgressDialog* progress_ = nullptr;

    QGroupBox* methodFrame_;
    QButtonGroup* methodGroup_;
    QRadioButton* wholeFileOption_;
    QRadioButton* selectionOption_;
    QRadioButton* stretchOption_;
    QLineEdit* stretchFromEdit_;
    QLineEdit* stretchToEdit_;
    QLabel* fileNameLabel_;
    QLineEdit* fileNameEdit_;
    DriveList* driveList_;
    FolderList* folderList_;
    QCheckBox* evidenceCheck_;
    QSpinBox* preRollBox_;
    QSpinBox* postRollBox_;
    QPushButton* saveButton_;
    QPushButton* exitButton_;
};

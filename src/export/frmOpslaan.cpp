#include "export/frmOpslaan.h"

#include "audio/api/AudioEditor.h"
#include "clip/DecoderDurationSource.h"
#include "clip/ProgramVersion.h"
#include "export/DriveList.h"
#include "export/FolderList.h"
#include "files/FileNames.h"
#include "operations/CopyRecording.h"
#include "operations/ExportTarget.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "ui/ButtonIcons.h"
#include "ui/Controls.h"
#include "ui/JobProgressDialog.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"
#include "units/LocalClock.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize ClientSize = Twips::size(4620, 4980);
constexpr QSize PictureButtonSize(44, 40);
constexpr QSize PictureSize(32, 32);
// Tight margins keep both method options readable side by side in the narrow client area.
constexpr QMargins ClientMargins(4, 4, 4, 4);
constexpr QMargins FrameMargins(2, 2, 2, 2);
constexpr int ControlSpacing = 4;
constexpr int OptionSpacing = 2;

const QString MissingDataTitle = QStringLiteral("Ontbrekende gegevens");
const QString CopyFailedTitle = QStringLiteral("Kopiëren mislukt");
const QString SaveFailedTitle = QStringLiteral("Opslaan mislukt");
const QString InvalidNameTitle = QStringLiteral("Ongeldige bestandsnaam");
const QString NotReplacedTitle = QStringLiteral("Bestand wordt niet vervangen");
const QString ExistsTitle = QStringLiteral("Bestand bestaat al");
const QString WavExtension = QStringLiteral(".wav");
const QString EvidenceTitle = QStringLiteral("Controlegegevens");
const QString StretchHint = QStringLiteral("dd-mm-jjjj uu:mm of uu:mm:ss(.mmm), in de tijd van de "
                                           "klok; over bestanden en uren heen");
constexpr int LongestRollSeconds = 60;
// The longest file name when the folder's file system does not tell.
constexpr long CommonNameMax = 255;

std::filesystem::path toPath(const QString& path) {
    return FileNames::toPath(path);
}

bool folderExists(const QString& folder) {
    // The error_code overload keeps an unreadable or vanished folder from throwing; it simply
    // counts as not there.
    std::error_code error;
    return !folder.isEmpty() && std::filesystem::is_directory(toPath(folder), error);
}

QString fileNameOf(const QString& path) {
    return FileNames::fromPath(toPath(path).filename());
}

QString folderOf(const QString& path) {
    return FileNames::fromPath(toPath(path).parent_path());
}

// Strips only the plain space, so a tab at either end stays in the name and is refused later by
// holdsControlCharacter. For " take 1 " first stops at 1 and end at 7, which leaves "take 1"; a
// text of spaces only gives an empty string.
QString withoutOuterBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.mid(first, end - first);
}

// A typed name must stay inside the chosen folder: no separator of any platform the
// program runs on, and not one of the two names that mean a folder.
bool isPlainFileName(const QString& name) {
    // The dot names are compared as a whole, so a name that merely holds or starts with dots
    // passes.
    return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// True for an empty name as well, which is what withoutOuterBlanks makes of a text of plain
// spaces. isSpace also knows other blanks, such as the no-break space, that the stripping leaves
// in place.
bool isOnlyBlanks(const QString& name) {
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
}

// Line breaks, tabs and other control characters make names that no one can type or read
// back in a folder listing.
bool holdsControlCharacter(const QString& name) {
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        // Tab and line feed fall under Other_Control; the Unicode line and paragraph separators
        // have categories of their own and need the two extra tests.
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

// Gives the limit in bytes, not in characters. pathconf returns -1 both on failure and when there
// is no fixed limit, and the common value then stands in.
long longestNameIn(const QString& folder) {
    const long longest = ::pathconf(FileNames::toLocal(folder).c_str(), _PC_NAME_MAX);
    return longest > 0 ? longest : CommonNameMax;
}

QPushButton* pictureButton(const QString& objectName, const QIcon& picture, const QString& tooltip,
                           QWidget* parent) {
    // The picture is the button's only text, so its tooltip names it for assistive tools.
    QPushButton* button =
        Controls::pictureButton(parent, objectName, picture, PictureSize, tooltip, tooltip);
    button->setFixedSize(PictureButtonSize);
    return button;
}

QSpinBox* rollBox(const QString& objectName, const QString& text, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(0, LongestRollSeconds);
    box->setSuffix(QStringLiteral(" s"));
    box->setEnabled(false);
    box->setAccessibleName(text);
    Controls::setToolTip(box, QStringLiteral("0 tot %1 seconden").arg(LongestRollSeconds));
    return box;
}

// Writes a frame count as seconds with a decimal comma: 22,050 frames at 44,100 a second give
// "0,500 s". The rate must not be 0; saveSelection calls this only after testing that.
QString secondsText(std::int64_t frames, int rate) {
    return QLocale(QLocale::Dutch).toString(static_cast<double>(frames) / rate, 'f', 3) +
           QStringLiteral(" s");
}

} // namespace

frmOpslaan::frmOpslaan(AudioEditor& editor, std::function<QString()> currentRecordingPath,
                       MessageService& messages, operations::WorkQueue& queue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editor_(editor), currentRecordingPath_(std::move(currentRecordingPath)), messages_(messages),
      queue_(queue) {
    Controls::makeFixedDialog(*this, QStringLiteral("frmOpslaan"), QStringLiteral("Opslaan"),
                              ClientSize);
    setWindowIcon(ButtonIcons::saveFile());

    methodFrame_ =
        Controls::frame(this, QStringLiteral("Frame1"), QStringLiteral("Te bewaren bestand"), {});
    wholeFileOption_ = Controls::option(methodFrame_, QStringLiteral("optMethode0"),
                                        QStringLiteral("Volledig bestand"), {});
    selectionOption_ = Controls::option(methodFrame_, QStringLiteral("optMethode1"),
                                        QStringLiteral("Geselecteerd gedeelte"), {});
    methodGroup_ = new QButtonGroup(this);
    methodGroup_->setObjectName(QStringLiteral("optMethode"));
    methodGroup_->addButton(wholeFileOption_, WholeFile);
    methodGroup_->addButton(selectionOption_, SelectedPart);
    stretchOption_ =
        Controls::option(methodFrame_, QStringLiteral("optMethode2"), QStringLiteral("Van"), {});
    methodGroup_->addButton(stretchOption_, TypedStretch);
    stretchFromEdit_ = Controls::textBox(methodFrame_, QStringLiteral("txtVan"),
                                         QStringLiteral("Exporteren van"), StretchHint, {});
    QLabel* toLabel =
        Controls::label(methodFrame_, QStringLiteral("lblTot"), QStringLiteral("tot"), {});
    stretchToEdit_ = Controls::textBox(methodFrame_, QStringLiteral("txtTot"),
                                       QStringLiteral("Exporteren tot"), StretchHint, {});
    toLabel->setBuddy(stretchToEdit_);
    stretchFromEdit_->setEnabled(false);
    stretchToEdit_->setEnabled(false);
    wholeFileOption_->setChecked(true);
    auto* methodRows = new QVBoxLayout(methodFrame_);
    methodRows->setContentsMargins(FrameMargins);
    methodRows->setSpacing(OptionSpacing);
    auto* methods = new QHBoxLayout;
    methods->setSpacing(OptionSpacing);
    methods->addWidget(wholeFileOption_);
    methods->addWidget(selectionOption_);
    methods->addStretch();
    auto* stretchRow = new QHBoxLayout;
    stretchRow->setSpacing(OptionSpacing);
    stretchRow->addWidget(stretchOption_);
    stretchRow->addWidget(stretchFromEdit_, 1);
    stretchRow->addWidget(toLabel);
    stretchRow->addWidget(stretchToEdit_, 1);
    methodRows->addLayout(methods);
    methodRows->addLayout(stretchRow);

    fileNameLabel_ = Controls::label(this, QStringLiteral("Label1"),
                                     QStringLiteral("Bestandsnaam ZONDER EXTENSIE"), {});
    fileNameEdit_ =
        Controls::textBox(this, QStringLiteral("txtFile"), fileNameLabel_->text(),
                          QStringLiteral("Naam van het bestand ZONDER DE EXTENSIE"), {});
    fileNameLabel_->setBuddy(fileNameEdit_);
    fileNameLabel_->setEnabled(false);
    fileNameEdit_->setEnabled(false);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(ControlSpacing);
    nameRow->addWidget(fileNameLabel_);
    nameRow->addWidget(fileNameEdit_, 1);

    evidenceCheck_ = Controls::checkBox(this, QStringLiteral("chkControle"),
                                        QStringLiteral("Met controlegegevens"), {});
    Controls::setToolTip(
        evidenceCheck_,
        QStringLiteral("Schrijft ernaast een tekst over de herkomst en een .sha256-bestand"));
    QLabel* lblVoorloop =
        Controls::label(this, QStringLiteral("lblVoorloop"), QStringLiteral("Voorloop:"), {});
    preRollBox_ = rollBox(QStringLiteral("txtVoorloop"), QStringLiteral("Voorloop"), this);
    lblVoorloop->setBuddy(preRollBox_);
    QLabel* lblNaloop =
        Controls::label(this, QStringLiteral("lblNaloop"), QStringLiteral("Naloop:"), {});
    postRollBox_ = rollBox(QStringLiteral("txtNaloop"), QStringLiteral("Naloop"), this);
    lblNaloop->setBuddy(postRollBox_);
    auto* rollRow = new QHBoxLayout;
    rollRow->setSpacing(ControlSpacing);
    rollRow->addWidget(lblVoorloop);
    rollRow->addWidget(preRollBox_);
    rollRow->addWidget(lblNaloop);
    rollRow->addWidget(postRollBox_);
    rollRow->addStretch();
    connect(evidenceCheck_, &QCheckBox::toggled, this, [this](bool on) {
        preRollBox_->setEnabled(on);
        postRollBox_->setEnabled(on);
    });

    driveList_ = new DriveList(this);
    driveList_->setObjectName(QStringLiteral("Drive1"));
    folderList_ = new FolderList(this);
    folderList_->setObjectName(QStringLiteral("Dir1"));
    const QString startFolder = QDir::currentPath();
    driveList_->selectDriveOf(startFolder);
    folderList_->setPath(startFolder);

    saveButton_ = pictureButton(QStringLiteral("cmdSave"), ButtonIcons::saveFile(),
                                QStringLiteral("Bestand opslaan"), this);
    exitButton_ = pictureButton(QStringLiteral("cmdExit"), ButtonIcons::exitDoor(),
                                QStringLiteral("Verlaat dit scherm"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addWidget(exitButton_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ClientMargins);
    layout->setSpacing(ControlSpacing);
    layout->addWidget(methodFrame_);
    layout->addLayout(nameRow);
    layout->addWidget(evidenceCheck_);
    layout->addLayout(rollRow);
    layout->addWidget(driveList_);
    layout->addWidget(folderList_, 1);
    layout->addLayout(buttons);

    connect(driveList_, &DriveList::driveChanged, this, &frmOpslaan::Drive1_Change);
    connect(methodGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optMethode_Click(id);
    });
    connect(saveButton_, &QPushButton::clicked, this, &frmOpslaan::cmdSave_Click);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
    setEvidenceSettings({});
}

// Keeps the rule that durations is not null after this call, on which placeForEvidence and
// saveSpanSelection rely when they dereference it. A source passed in by the caller is not owned
// and must live as long as the dialog may save. The dialog's own source is made on first need and
// then kept for later calls.
void frmOpslaan::setEvidenceSettings(EvidenceSettings settings) {
    evidenceSettings_ = std::move(settings);
    if (evidenceSettings_.durations == nullptr) {
        if (!ownDurations_)
            ownDurations_ = std::make_unique<clip::DecoderDurationSource>();
        evidenceSettings_.durations = ownDurations_.get();
    }
}

void frmOpslaan::Drive1_Change() {
    // A drive that cannot be opened leaves the folder list where it was.
    folderList_->setPath(driveList_->drive());
}

void frmOpslaan::optMethode_Click(int index) {
    const bool byName = index == SelectedPart || index == TypedStretch;
    fileNameLabel_->setEnabled(byName);
    fileNameEdit_->setEnabled(byName);
    const bool typed = index == TypedStretch;
    stretchFromEdit_->setEnabled(typed);
    stretchToEdit_->setEnabled(typed);
    if (typed && stretchFromEdit_->text().isEmpty() && stretchToEdit_->text().isEmpty())
        fillTypedStretch();
}

void frmOpslaan::fillTypedStretch() {
    const qint64 first = editor_.selectionStart();
    const qint64 end = editor_.selectionEnd();
    const int rate = editor_.sampleRate();
    if (rate <= 0)
        return;
    const timeline::LocalClock clock;
    timeline::Instant origin = 0;
    if (editor_.spanStart().isValid()) {
        origin = units::instantOf(editor_.spanStart());
    } else {
        const QString loaded = currentRecordingPath_();
        if (loaded.isEmpty() || evidenceSettings_.durations == nullptr)
            return;
        const auto place = clip::placeOfRecording(loaded, *evidenceSettings_.durations, clock);
        if (!place)
            return;
        origin = place->start;
    }
    stretchFromEdit_->setText(
        timeline::dateTimeText(origin + timeline::durationOfFrames(first, rate), clock));
    stretchToEdit_->setText(
        timeline::dateTimeText(origin + timeline::durationOfFrames(end, rate), clock));
}

void frmOpslaan::cmdSave_Click() {
    const QString folder = folderList_->path();
    // The folder was readable when it was opened but may have been removed since. The path is also
    // empty when no folder could be opened yet; in both cases the click does nothing.
    if (!folderExists(folder))
        return;
    if (wholeFileOption_->isChecked())
        saveWholeFile(folder);
    else
        saveSelection(folder);
}

void frmOpslaan::saveWholeFile(const QString& folder) {
    const QString source = currentRecordingPath_();
    if (source.isEmpty()) {
        messages_.show(this, QStringLiteral("Er is geen opname geladen; er is niets gekopieerd."),
                       CopyFailedTitle, MessageIcon::Exclamation);
        return;
    }
    const QString name = fileNameOf(source);
    const QString target = folder + u'/' + name;
    const ExportTarget judged = judgeExportTarget(target, source, protectedFolders());
    if (judged == ExportTarget::InRecordingsFolder) {
        messages_.show(this,
                       u"Het bestand "_s + target +
                           u" staat al in de opnamemap, en daar wordt nooit een bestand "
                           u"vervangen. Kies een andere map; er is niets gekopieerd."_s,
                       NotReplacedTitle, MessageIcon::Exclamation);
        return;
    }
    if (judged == ExportTarget::IntoRecordingsFolder || judged == ExportTarget::NotRegularFile) {
        const zendarc::Result<void> refused = operations::refuseUnsafeTarget(
            target, {}, protectedFolders(), QStringLiteral("er is niets gekopieerd"));
        messages_.show(this, QString::fromStdString(refused.message()), NotReplacedTitle,
                       MessageIcon::Exclamation);
        return;
    }
    operations::CopyRequest request;
    request.source = source;
    request.target = target;
    request.recordingsFolder = recordingsFolder_ ? recordingsFolder_() : folderOf(source);
    if (evidenceCheck_->isChecked()) {
        request.place = placeForEvidence(source, QStringLiteral("er is niets gekopieerd"));
        if (!request.place)
            return;
        request.evidence = operations::evidenceFacts(
            evidenceSettings_.station ? evidenceSettings_.station() : QString(),
            evidenceSettings_.now ? evidenceSettings_.now() : QDateTime::currentDateTime());
    }
    auto job = std::make_unique<operations::Operation<operations::CopiedRecording>>(
        [request](operations::JobControl& control) {
            return operations::copyRecording(request, control);
        });
    const auto* copy = job.get();
    const QString copied = u"Bestand werd gecopieerd naar "_s + folder + u'/' + name;
    runJob(std::move(job), [this, copy, copied] {
        const zendarc::Result<operations::CopiedRecording>& outcome = *copy->result();
        if (!outcome) {
            showFailure(outcome.failure(), CopyFailedTitle);
            return;
        }
        messages_.show(this,
                       outcome->evidence
                           ? copied + u"\nControlegegevens: "_s + outcome->evidence->paths.text +
                                 u" en "_s + outcome->evidence->paths.checksums
                           : copied,
                       QStringLiteral("Mededeling"), MessageIcon::Information);
    });
}

void frmOpslaan::saveSelection(const QString& folder) {
    if (fileNameEdit_->text().isEmpty()) {
        refuseName(QStringLiteral("Geef een bestandsnaam ZONDER extensie op !"), MissingDataTitle);
        return;
    }
    const QString name = withoutOuterBlanks(fileNameEdit_->text());
    if (holdsControlCharacter(name)) {
        refuseName(QStringLiteral("De bestandsnaam bevat een regeleinde, een tab of een ander "
                                  "stuurteken: geef een naam zonder. Er is niets opgeslagen."),
                   InvalidNameTitle);
        return;
    }
    if (isOnlyBlanks(name)) {
        refuseName(QStringLiteral("Een naam van alleen spaties is geen bestandsnaam. Geef een "
                                  "bestandsnaam ZONDER extensie op !"),
                   MissingDataTitle);
        return;
    }
    if (!isPlainFileName(name)) {
        refuseName(u"\""_s + name +
                       u"\" is geen bestandsnaam: geef een naam zonder \"/\" of \"\\\", "
                       u"en niet \".\" of \"..\". Er is niets opgeslagen."_s,
                   InvalidNameTitle);
        return;
    }
    const auto bytes = static_cast<long>(FileNames::toLocal(name + WavExtension).size());
    const long longest = longestNameIn(folder);
    if (bytes > longest) {
        refuseName(QStringLiteral("De bestandsnaam is te lang: met \".wav\" erbij telt hij %1 "
                                  "bytes, en in deze map mag een naam er hoogstens %2 tellen. Er "
                                  "is niets opgeslagen.")
                       .arg(bytes)
                       .arg(longest),
                   InvalidNameTitle);
        return;
    }
    const QString target = folder + u'/' + name + WavExtension;
    if (!selectionTargetAllowed(target))
        return;
    if (stretchOption_->isChecked()) {
        saveTypedStretch(target);
        return;
    }
    if (editor_.spanStart().isValid()) {
        saveSpanSelection(target);
        return;
    }
    const qint64 askedFirst = editor_.selectionStart();
    const qint64 askedEnd = editor_.selectionEnd();
    std::optional<clip::RecordingPlace> place;
    qint64 first = askedFirst;
    qint64 end = askedEnd;
    QString shortened;
    const int rate = editor_.sampleRate();
    if (evidenceCheck_->isChecked() && askedEnd > askedFirst && rate > 0) {
        place = placeForEvidence(currentRecordingPath_(), QStringLiteral("er is niets opgeslagen"));
        if (!place)
            return;
        const qint64 preroll = static_cast<qint64>(preRollBox_->value()) * rate;
        const qint64 postroll = static_cast<qint64>(postRollBox_->value()) * rate;
        first = std::max<qint64>(0, askedFirst - preroll);
        end = std::max(std::min(editor_.frameCount(), askedEnd + postroll), askedEnd);
        if (askedFirst - first < preroll)
            shortened += u"\nDe voorloop is ingekort tot "_s +
                         secondsText(askedFirst - first, rate) + u": de opname begint eerder."_s;
        if (end - askedEnd < postroll)
            shortened += u"\nDe naloop is ingekort tot "_s + secondsText(end - askedEnd, rate) +
                         u": de opname eindigt eerder."_s;
        if (!evidenceTargetsAllowed(target))
            return;
    }
    const bool widened = first != askedFirst || end != askedEnd;
    if (widened)
        editor_.setSelection(first, end);
    const zendarc::Result<void> result = editor_.SaveSelectionAs(target, true, 1);
    if (widened)
        editor_.setSelection(askedFirst, askedEnd);
    if (!result) {
        const QString reason = zendarc::reportFailure(result.failure());
        messages_.show(this,
                       reason.isEmpty() ? QStringLiteral("Het geselecteerde gedeelte kon niet "
                                                         "opgeslagen worden.")
                                        : reason,
                       SaveFailedTitle, MessageIcon::Critical);
        return;
    }
    if (!place) {
        // A proof of an earlier file of that name would vouch for what is no longer there.
        operations::removeStaleEvidence(target);
        return;
    }
    const QString saved = u"Het geselecteerde gedeelte werd opgeslagen als "_s + target + u'.';
    const QString evidence = writeEvidence({currentRecordingPath_(), target, *place, first, end,
                                            askedFirst, askedEnd, editor_.channelCount()},
                                           saved);
    if (!evidence.isEmpty())
        messages_.show(this, saved + evidence + shortened, QStringLiteral("Mededeling"),
                       MessageIcon::Information);
}

void frmOpslaan::saveSpanSelection(const QString& target) {
    const qint64 first = editor_.selectionStart();
    const qint64 end = editor_.selectionEnd();
    const int rate = editor_.sampleRate();
    if (end <= first || rate <= 0) {
        messages_.show(this,
                       QStringLiteral("Er is niets geselecteerd: selecteer eerst een gedeelte "
                                      "van de opname."),
                       SaveFailedTitle, MessageIcon::Critical);
        return;
    }
    const timeline::Instant spanStart = units::instantOf(editor_.spanStart());
    exportClockStretch(target, spanStart + timeline::durationOfFrames(first, rate),
                       spanStart + timeline::durationOfFrames(end, rate),
                       u"Het geselecteerde gedeelte werd opgeslagen als "_s + target + u'.');
}

void frmOpslaan::saveTypedStretch(const QString& target) {
    const timeline::LocalClock clock;
    std::optional<timeline::Instant> ends[2];
    QLineEdit* const boxes[2] = {stretchFromEdit_, stretchToEdit_};
    for (int index = 0; index < 2; ++index) {
        const QString typed = boxes[index]->text().trimmed();
        if (const auto moment = timeline::parseMoment(typed, clock)) {
            ends[index] = moment->instant;
            continue;
        }
        messages_.show(this,
                       u"\""_s + typed +
                           u"\" is geen datum met een tijd. Typ ze als dd-mm-jjjj uu:mm:ss, "
                           u"bijvoorbeeld 17-12-2026 08:55:00. Er is niets opgeslagen."_s,
                       MissingDataTitle, MessageIcon::Exclamation);
        boxes[index]->setFocus();
        return;
    }
    if (*ends[1] <= *ends[0]) {
        messages_.show(this,
                       u"Het tijdvak tot "_s + timeline::dateTimeText(*ends[1], clock) +
                           u" eindigt niet na zijn begin, "_s +
                           timeline::dateTimeText(*ends[0], clock) + u". Er is niets opgeslagen."_s,
                       MissingDataTitle, MessageIcon::Exclamation);
        stretchToEdit_->setFocus();
        return;
    }
    exportClockStretch(target, *ends[0], *ends[1],
                       u"Het tijdvak van "_s + timeline::dateTimeText(*ends[0], clock) +
                           u" tot "_s + timeline::dateTimeText(*ends[1], clock) +
                           u" werd opgeslagen als "_s + target + u'.');
}

void frmOpslaan::exportClockStretch(const QString& target, timeline::Instant from,
                                    timeline::Instant to, const QString& savedText) {
    const bool withEvidence = evidenceCheck_->isChecked();
    if (withEvidence && !evidenceTargetsAllowed(target))
        return;
    operations::ClockStretch stretch;
    stretch.from = from;
    stretch.to = to;
    stretch.preroll = withEvidence ? preRollBox_->value() * timeline::NanosPerSecond : 0;
    stretch.postroll = withEvidence ? postRollBox_->value() * timeline::NanosPerSecond : 0;
    operations::ExportRequest request;
    request.target = target;
    request.recordingsFolder =
        recordingsFolder_ ? recordingsFolder_() : folderOf(currentRecordingPath_());
    if (withEvidence)
        request.evidence = operations::evidenceFacts(
            evidenceSettings_.station ? evidenceSettings_.station() : QString(),
            evidenceSettings_.now ? evidenceSettings_.now() : QDateTime::currentDateTime());
    timeline::DurationSource& durations = *evidenceSettings_.durations;
    auto job = std::make_unique<operations::Operation<operations::ExportedStretch>>(
        [&durations, request, stretch](operations::JobControl& control) {
            return operations::ExportStretch(durations, timeline::LocalClock())
                .run(request, stretch, control);
        });
    const auto* exported = job.get();
    runJob(std::move(job), [this, exported, saved = savedText] {
        const zendarc::Result<operations::ExportedStretch>& outcome = *exported->result();
        if (!outcome) {
            showFailure(outcome.failure(), SaveFailedTitle);
            return;
        }
        const QString silence = silenceReport(outcome->clip);
        if (outcome->evidence)
            messages_.show(this,
                           saved + silence + u"\nControlegegevens: "_s +
                               outcome->evidence->paths.text + u" en "_s +
                               outcome->evidence->paths.checksums,
                           QStringLiteral("Mededeling"), MessageIcon::Information);
        else if (!silence.isEmpty())
            messages_.show(this, saved + silence, QStringLiteral("Mededeling"),
                           MessageIcon::Information);
    });
}

void frmOpslaan::runJob(std::unique_ptr<operations::Job> job, std::function<void()> ended) {
    job_ = std::move(job);
    jobEnded_ = std::move(ended);
    progress_ = new JobProgressDialog(QStringLiteral("Opslaan"), this);
    connect(job_.get(), &operations::Job::progressChanged, progress_,
            &JobProgressDialog::setProgress);
    connect(job_.get(), &operations::Job::taskChanged, progress_, &JobProgressDialog::setTask);
    connect(progress_, &JobProgressDialog::cancelRequested, job_.get(), &operations::Job::cancel);
    connect(job_.get(), &operations::Job::finished, this, &frmOpslaan::jobEnded);
    saveButton_->setEnabled(false);
    progress_->show();
    job_->start(queue_);
}

void frmOpslaan::jobEnded() {
    const std::unique_ptr<operations::Job> job = std::move(job_);
    const std::function<void()> ended = std::move(jobEnded_);
    job->wait();
    progress_->deleteLater();
    progress_ = nullptr;
    saveButton_->setEnabled(true);
    ended();
    Q_EMIT saveEnded();
}

void frmOpslaan::showFailure(const zendarc::Failure& failure, const QString& title) {
    // A cancel is the user's own wish: nothing to report.
    if (failure.kind != zendarc::FailureKind::Cancelled)
        messages_.show(this, zendarc::reportFailure(failure), title, MessageIcon::Critical);
}

QString frmOpslaan::silenceReport(const clip::WrittenClip& clip) const {
    const timeline::LocalClock clock;
    const auto moment = [&clock](timeline::Instant instant) {
        return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
    };
    QString report;
    for (const timeline::TimelineEntry& gap : clip.gaps)
        report += u"\nVan "_s + moment(gap.start) + u" tot "_s + moment(gap.end) + u" ("_s +
                  timeline::lengthText(gap.length()) + u") is er "_s +
                  (gap.unreadable.isEmpty()
                       ? u"geen opname"_s
                       : u"een onleesbaar bestand ("_s + gap.unreadable.join(u"; "_s) + u')') +
                  u"; daar staat stilte in het fragment."_s;
    for (const clip::Shortfall& shortfall : clip.shortfalls)
        report += u"\n"_s + shortfall.fileName + u" leverde "_s +
                  QString::number(shortfall.frames) + u" monsters minder dan verwacht; van "_s +
                  moment(shortfall.start) + u" tot "_s + moment(shortfall.end) +
                  u" staat stilte in het fragment."_s;
    return report;
}

// Asks one question that names just the evidence files already present, and asks nothing if there
// are none. Any answer but Yes counts as a refusal and puts the cursor in the name box; the caller
// must then stop before writing.
bool frmOpslaan::evidenceTargetsAllowed(const QString& target) {
    const clip::EvidencePaths paths = clip::evidencePathsFor(target);
    QStringList existing;
    for (const QString& path : {paths.text, paths.checksums})
        if (QFileInfo::exists(path))
            existing.append(path);
    if (existing.isEmpty())
        return true;
    if (messages_.ask(this,
                      u"De controlegegevens "_s + existing.join(u" en "_s) +
                          u" bestaan al. Wilt u ze vervangen?"_s,
                      ExistsTitle, MessageIcon::Question) == MessageAnswer::Yes)
        return true;
    fileNameEdit_->setFocus();
    return false;
}

// Finds when the recording was made, without which no evidence can be written. On failure it has
// already told the user, ending with notDone as the caller's own words for what was left undone;
// the caller only has to return.
std::optional<clip::RecordingPlace> frmOpslaan::placeForEvidence(const QString& source,
                                                                 const QString& notDone) {
    const timeline::LocalClock clock;
    auto place = clip::placeOfRecording(source, *evidenceSettings_.durations, clock);
    if (!place)
        messages_.show(this,
                       u"Van de opname "_s + source +
                           u" is niet bekend wanneer ze opgenomen werd: haar naam volgt de "
                           u"regel van de opnames niet of ze kan niet gelezen worden. Zonder "
                           u"tijden geen controlegegevens; "_s +
                           notDone + u'.',
                       EvidenceTitle, MessageIcon::Exclamation);
    return place;
}

QString frmOpslaan::writeEvidence(const SavedStretch& stretch, const QString& savedText) {
    const zendarc::Result<clip::WrittenEvidence> outcome =
        writeStretchEvidence(stretch, evidenceSettings_, timeline::LocalClock());
    if (!outcome) {
        messages_.show(this,
                       savedText + u"\nDe controlegegevens zijn niet geschreven: "_s +
                           zendarc::reportFailure(outcome.failure()),
                       EvidenceTitle, MessageIcon::Critical);
        return {};
    }
    return u"\nControlegegevens: "_s + outcome->paths.text + u" en "_s + outcome->paths.checksums;
}

// Puts the cursor in the name box after the message, so another name can be typed at once. Refused
// targets come through here too, since a new name may solve those as well.
void frmOpslaan::refuseName(const QString& text, const QString& title) {
    messages_.show(this, text, title, MessageIcon::Exclamation);
    fileNameEdit_->setFocus();
}

bool frmOpslaan::selectionTargetAllowed(const QString& target) {
    switch (judgeExportTarget(target, currentRecordingPath_(), protectedFolders())) {
    case ExportTarget::Free:
        return true;
    case ExportTarget::LoadedRecording:
        refuseName(u"Het bestand "_s + target +
                       u" is de geladen opname, en die wordt nooit vervangen. Kies een andere "
                       u"naam of map; er is niets opgeslagen."_s,
                   NotReplacedTitle);
        return false;
    case ExportTarget::InRecordingsFolder:
    case ExportTarget::IntoRecordingsFolder:
    case ExportTarget::NotRegularFile: {
        const zendarc::Result<void> refused = operations::refuseUnsafeTarget(
            target, {}, protectedFolders(), QStringLiteral("er is niets opgeslagen"));
        refuseName(QString::fromStdString(refused.message()), NotReplacedTitle);
        return false;
    }
    case ExportTarget::Exists:
        break;
    }
    if (messages_.ask(this, u"Het bestand "_s + target + u" bestaat al. Wilt u het vervangen?"_s,
                      ExistsTitle, MessageIcon::Question) == MessageAnswer::Yes)
        return true;
    fileNameEdit_->setFocus();
    return false;
}

// Built anew on each call, because both callbacks may answer differently after another recording
// is loaded or the settings change. The same folder can appear twice, and the list is empty when
// there is neither a loaded recording nor a recordings folder.
QStringList frmOpslaan::protectedFolders() const {
    QStringList folders;
    const QString loaded = currentRecordingPath_();
    if (!loaded.isEmpty())
        folders.append(folderOf(loaded));
    if (recordingsFolder_)
        folders.append(recordingsFolder_());
    return folders;
}

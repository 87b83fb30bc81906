#include "find/FindClipDialog.h"

#include "cdwriter/rules/AudioFileFilter.h"
#include "find/SearchDays.h"
#include "operations/ExportTarget.h"
#include "operations/Job.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "ui/Clock.h"
#include "ui/Controls.h"
#include "ui/DialogRunner.h"
#include "ui/MessageService.h"
#include "units/DurationText.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u"Zoek fragment"_s;
const QString NothingSaved = u"er is niets opgeslagen"_s;
constexpr int HitRole = Qt::UserRole;

QString recordingsText(int count) {
    return count == 1 ? u"1 opname"_s : u"%1 opnamen"_s.arg(count);
}

// "a, b en c", as a sentence names several files.
QString listText(QStringList items) {
    const QString last = items.isEmpty() ? QString() : items.takeLast();
    return items.isEmpty() ? last : items.join(u", "_s) + u" en "_s + last;
}

QDateEdit* dayBox(QWidget* parent, const QString& name, const QString& spokenName) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(spokenName);
    box->setDisplayFormat(u"dd-MM-yyyy"_s);
    box->setCalendarPopup(true);
    return box;
}

} // namespace

FindClipDialog::FindClipDialog(FindDialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
    setObjectName(u"frmZoekFragment"_s);
    setWindowTitle(Title);
    setAccessibleName(Title);

    QGroupBox* clipFrame = Controls::frame(this, u"fraFragment"_s, u"Fragment"_s, {});
    optSelectie = Controls::option(clipFrame, u"optSelectie"_s, u"Geselecteerd gedeelte"_s, {});
    lblSelectie = Controls::label(clipFrame, u"lblSelectie"_s, QString(), {});
    optBestand = Controls::option(clipFrame, u"optBestand"_s, u"Geluidsbestand:"_s, {});
    txtBestand = Controls::textBox(clipFrame, u"txtBestand"_s, u"Geluidsbestand"_s,
                                   u"Het geluidsbestand om naar te zoeken"_s, {});
    cmdBladeren = Controls::button(clipFrame, u"cmdBladeren"_s, u"Bladeren ..."_s, {});
    auto* clipLayout = new QFormLayout(clipFrame);
    clipLayout->addRow(optSelectie, lblSelectie);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtBestand, 1);
    fileRow->addWidget(cmdBladeren);
    clipLayout->addRow(optBestand, fileRow);

    QGroupBox* daysFrame = Controls::frame(this, u"fraDagen"_s, u"Zoeken in"_s, {});
    datVan = dayBox(daysFrame, u"datVan"_s, u"Van"_s);
    datTot = dayBox(daysFrame, u"datTot"_s, u"Tot en met"_s);
    const SearchDays days = searchDays(services_.clock.now().date(), services_.retentionDays);
    for (QDateEdit* box : {datVan, datTot}) {
        if (days.earliest.isValid())
            box->setMinimumDate(days.earliest);
        box->setMaximumDate(days.last);
    }
    datVan->setDate(days.first);
    datTot->setDate(days.last);
    auto* daysLayout = new QHBoxLayout(daysFrame);
    QLabel* fromLabel = Controls::label(daysFrame, QString(), u"&Van:"_s, {});
    fromLabel->setBuddy(datVan);
    QLabel* toLabel = Controls::label(daysFrame, QString(), u"&Tot en met:"_s, {});
    toLabel->setBuddy(datTot);
    daysLayout->addWidget(fromLabel);
    daysLayout->addWidget(datVan);
    daysLayout->addWidget(toLabel);
    daysLayout->addWidget(datTot);
    daysLayout->addStretch(1);

    cmdZoeken = Controls::button(this, u"cmdZoeken"_s, u"Zoeken"_s, {});
    cmdAnnuleren = Controls::button(this, u"cmdAnnuleren"_s, u"Annuleren"_s, {});
    prgZoeken = new QProgressBar(this);
    prgZoeken->setObjectName(u"prgZoeken"_s);
    prgZoeken->setAccessibleName(u"Voortgang"_s);
    prgZoeken->setRange(0, 100);
    prgZoeken->setValue(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(cmdZoeken);
    searchRow->addWidget(cmdAnnuleren);
    searchRow->addWidget(prgZoeken, 1);
    lblStatus = Controls::label(this, u"lblStatus"_s, QString(), {});

    QLabel* listLabel = Controls::label(this, QString(), u"&Gevonden:"_s, {});
    lstGevonden = new QTreeWidget(this);
    lstGevonden->setObjectName(u"lstGevonden"_s);
    lstGevonden->setAccessibleName(u"Gevonden"_s);
    lstGevonden->setRootIsDecorated(false);
    lstGevonden->setUniformRowHeights(true);
    lstGevonden->setHeaderLabels(
        {u"Datum"_s, u"Begint om"_s, u"Lengte"_s, u"Opname"_s, u"Score"_s});
    lstGevonden->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    listLabel->setBuddy(lstGevonden);

    cmdCsv = Controls::button(this, u"cmdCsv"_s, u"Opslaan als CSV ..."_s, {});
    cmdBewijs = Controls::button(this, u"cmdBewijs"_s, u"Bewijs van uitzending opslaan ..."_s, {});
    cmdSluiten = Controls::button(this, u"cmdSluiten"_s, u"Sluiten"_s, {});
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(cmdCsv);
    saveRow->addWidget(cmdBewijs);
    saveRow->addStretch(1);
    saveRow->addWidget(cmdSluiten);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clipFrame);
    layout->addWidget(daysFrame);
    layout->addLayout(searchRow);
    layout->addWidget(lblStatus);
    layout->addWidget(listLabel);
    layout->addWidget(lstGevonden, 1);
    layout->addLayout(saveRow);
    resize(680, 480);

    connect(cmdBladeren, &QPushButton::clicked, this, &FindClipDialog::browse);
    connect(cmdZoeken, &QPushButton::clicked, this, &FindClipDialog::startSearch);
    connect(cmdAnnuleren, &QPushButton::clicked, this, [this] {
        if (job_)
            job_->cancel();
    });
    connect(lstGevonden, &QTreeWidget::itemActivated, this, &FindClipDialog::showHit);
    connect(cmdCsv, &QPushButton::clicked, this, &FindClipDialog::saveCsv);
    connect(cmdBewijs, &QPushButton::clicked, this, &FindClipDialog::saveEvidence);
    connect(cmdSluiten, &QPushButton::clicked, this, &QDialog::close);
    connect(txtBestand, &QLineEdit::textEdited, this, [this] { optBestand->setChecked(true); });
    // Choosing the selection shows what is selected now in the main window.
    connect(optSelectie, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            readSelection();
    });

    optBestand->setChecked(true);
    refreshSelection();
    setSearching(false);
}

FindClipDialog::~FindClipDialog() = default;

bool FindClipDialog::searching() const {
    return job_ != nullptr;
}

void FindClipDialog::refreshSelection() {
    readSelection();
    if (selection_ && txtBestand->text().isEmpty())
        optSelectie->setChecked(true);
}

void FindClipDialog::readSelection() {
    selection_ = services_.selection ? services_.selection() : std::nullopt;
    if (!selection_) {
        Controls::setText(lblSelectie, u"Er is niets geselecteerd."_s);
        return;
    }
    const timeline::LocalClock& clock = services_.localClock;
    Controls::setText(lblSelectie,
                      u"%1 %2 tot %3 (%4)"_s.arg(
                          timeline::dateText(clock.toLocal(selection_->from).date()),
                          timeline::timeText(selection_->from, clock),
                          timeline::timeText(selection_->to, clock),
                          units::minutesMillisecondsText(selection_->to - selection_->from)));
}

void FindClipDialog::browse() {
    QFileDialog dialog(this, u"Kies het fragment"_s);
    dialog.setObjectName(u"dlgFragment"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = AudioFileFilter::toNameFilters(AudioFileFilter::filterList());
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    if (!txtBestand->text().isEmpty())
        dialog.selectFile(txtBestand->text());
    if (services_.dialogs.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    txtBestand->setText(dialog.selectedFiles().constFirst());
    optBestand->setChecked(true);
}

std::optional<operations::ClipSource> FindClipDialog::chosenClip() {
    if (optSelectie->isChecked()) {
        readSelection();
        if (!selection_)
            services_.messages.show(this,
                                    u"Er is niets geselecteerd. Selecteer eerst een gedeelte van "
                                    u"een opname, of kies een geluidsbestand."_s,
                                    Title, MessageIcon::Exclamation);
        return selection_;
    }
    const QString file = txtBestand->text().trimmed();
    if (file.isEmpty()) {
        services_.messages.show(this, u"Kies eerst het geluidsbestand om naar te zoeken."_s, Title,
                                MessageIcon::Exclamation);
        return std::nullopt;
    }
    if (!QFileInfo(file).isFile()) {
        services_.messages.show(this, u"Het geluidsbestand %1 bestaat niet."_s.arg(file), Title,
                                MessageIcon::Exclamation);
        return std::nullopt;
    }
    return operations::ClipSource::ofFile(file);
}

void FindClipDialog::startSearch() {
    if (job_)
        return;
    const QDate first = datVan->date();
    const QDate last = datTot->date();
    if (first > last) {
        services_.messages.show(
            this,
            u"De eerste dag (%1) ligt na de laatste (%2): kies een eerste dag "
            u"die er niet na ligt."_s.arg(timeline::dateText(first), timeline::dateText(last)),
            Title, MessageIcon::Exclamation);
        return;
    }
    const std::optional<operations::ClipSource> clip = chosenClip();
    if (!clip)
        return;
    operations::FindRequest request;
    request.recordingsFolder = services_.recordingsFolder();
    request.indexCacheFolder = services_.indexCacheFolder;
    request.clip = *clip;
    request.firstDay = first;
    request.lastDay = last;
    request_ = request;
    summary_.reset();
    hits_.clear();
    lstGevonden->clear();
    prgZoeken->setValue(0);
    Controls::setText(lblStatus, u"Zoekt ..."_s);

    const FindActions::Search search = services_.actions.search;
    job_ = std::make_unique<operations::Operation<operations::FindSummary>>(
        [this, search, request](operations::JobControl& control) {
            // Each hit goes to the window's thread; the job goes before the dialog does, so
            // the dialog is there when the call comes.
            return search(
                request,
                [this](const operations::FoundClip& hit) {
                    QMetaObject::invokeMethod(
                        this, [this, hit] { addHit(hit); }, Qt::QueuedConnection);
                },
                control);
        });
    connect(job_.get(), &operations::Job::progressChanged, prgZoeken, &QProgressBar::setValue);
    connect(job_.get(), &operations::Job::taskChanged, this,
            [this](const QString& task) { Controls::setText(lblStatus, task); });
    connect(job_.get(), &operations::Job::finished, this, &FindClipDialog::searchFinished);
    setSearching(true);
    job_->start(services_.queue);
}

void FindClipDialog::addHit(const operations::FoundClip& hit) {
    const timeline::LocalClock& clock = services_.localClock;
    auto* item = new QTreeWidgetItem(
        {timeline::dateText(hit.date), timeline::timeText(hit.start, clock),
         units::minutesMillisecondsText(hit.length), hit.fileName, QString::number(hit.score)});
    item->setData(0, HitRole, static_cast<qulonglong>(hits_.size()));
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    hits_.push_back(hit);
    lstGevonden->addTopLevelItem(item);
    if (job_)
        Controls::setText(lblStatus, u"Zoekt ... %1 keer gevonden"_s.arg(hits_.size()));
}

void FindClipDialog::searchFinished() {
    const bool cancelled = job_->cancelled();
    zendarc::Result<operations::FindSummary> outcome = *job_->result();
    job_.release()->deleteLater();
    setSearching(false);
    if (!outcome) {
        if (cancelled || outcome.failure().kind == zendarc::FailureKind::Cancelled) {
            Controls::setText(lblStatus, u"Het zoeken is geannuleerd."_s);
            return;
        }
        Controls::setText(lblStatus, u"Het zoeken is mislukt."_s);
        services_.messages.show(this, zendarc::reportFailure(outcome.failure()), Title,
                                MessageIcon::Critical);
        return;
    }
    // The summary's list, in clock order, is the one that is saved.
    summary_ = *outcome;
    hits_.clear();
    lstGevonden->clear();
    for (const operations::FoundClip& hit : summary_->hits)
        addHit(hit);
    prgZoeken->setValue(100);
    const int searched = summary_->recordingsSearched;
    const auto found = static_cast<qsizetype>(summary_->hits.size());
    QString status = found == 0
                         ? u"Niet gevonden in %1."_s.arg(recordingsText(searched))
                         : u"%1 keer gevonden in %2."_s.arg(found).arg(recordingsText(searched));
    QStringList notSearched;
    for (const operations::NotSearched& file : summary_->notSearched)
        notSearched.append(file.fileName + u": "_s + file.reason);
    if (!notSearched.isEmpty())
        status +=
            u" Niet doorzocht: %1."_s.arg(recordingsText(static_cast<int>(notSearched.size())));
    Controls::setText(lblStatus, status);
    Controls::setToolTip(lblStatus, notSearched.join(u'\n'));
    setSearching(false);
    if (found > 0)
        lstGevonden->setCurrentItem(lstGevonden->topLevelItem(0));
}

void FindClipDialog::showHit(QTreeWidgetItem* item) {
    if (item == nullptr || !services_.showHit)
        return;
    const auto index = item->data(0, HitRole).toULongLong();
    if (index < hits_.size())
        services_.showHit(hits_[index]);
}

QString FindClipDialog::askSavePath(const QString& title, const QString& filter,
                                    const QString& suffix) {
    QFileDialog dialog(this, title);
    dialog.setObjectName(u"dlgOpslaan"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The message service asks about a file that is there, with the other checks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (services_.dialogs.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool FindClipDialog::mayWrite(const QStringList& targets) {
    const QStringList folders{services_.recordingsFolder()};
    QStringList existing;
    for (const QString& target : targets) {
        if (const zendarc::Result<void> allowed =
                operations::refuseUnsafeTarget(target, {}, folders, NothingSaved);
            !allowed) {
            services_.messages.show(this, zendarc::reportFailure(allowed.failure()), Title,
                                    MessageIcon::Critical);
            return false;
        }
        if (judgeExportTarget(target, QString(), folders) == ExportTarget::Exists)
            existing.append(target);
    }
    if (existing.isEmpty())
        return true;
    return services_.messages.ask(this,
                                  (existing.size() == 1 ? u"%1 bestaat al. Wilt u het vervangen?"_s
                                                        : u"%1 bestaan al. Wilt u ze vervangen?"_s)
                                      .arg(existing.join(u", "_s)),
                                  Title) == MessageAnswer::Yes;
}

void FindClipDialog::saveCsv() {
    if (!summary_)
        return;
    const QString path = askSavePath(u"Opslaan als CSV"_s, u"CSV-bestanden (*.csv)"_s, u"csv"_s);
    if (path.isEmpty() || !mayWrite({path}))
        return;
    if (const zendarc::Result<void> saved = services_.actions.saveCsv(path, *summary_); !saved) {
        services_.messages.show(this, zendarc::reportFailure(saved.failure()), Title,
                                MessageIcon::Critical);
        return;
    }
    services_.messages.show(this, u"De lijst werd opgeslagen als %1."_s.arg(path), Title,
                            MessageIcon::Information);
}

void FindClipDialog::saveEvidence() {
    if (!summary_ || !request_)
        return;
    QString path =
        askSavePath(u"Bewijs van uitzending opslaan"_s, u"Tekstbestanden (*.txt)"_s, u"txt"_s);
    if (path.isEmpty())
        return;
    const QString prefix = path.endsWith(u".txt"_s) ? path.chopped(4) : path;
    if (!mayWrite({prefix + u".txt"_s, prefix + u".sha256"_s, prefix + u".csv"_s}))
        return;
    const zendarc::Result<QStringList> saved =
        services_.actions.saveEvidence(prefix, *request_, *summary_);
    if (!saved) {
        services_.messages.show(this, zendarc::reportFailure(saved.failure()), Title,
                                MessageIcon::Critical);
        return;
    }
    services_.messages.show(
        this, u"Het bewijs van uitzending werd opgeslagen: %1."_s.arg(listText(*saved)), Title,
        MessageIcon::Information);
}

void FindClipDialog::setSearching(bool on) {
    cmdZoeken->setEnabled(!on);
    cmdAnnuleren->setEnabled(on);
    for (QWidget* control : std::initializer_list<QWidget*>{optSelectie, optBestand, txtBestand,
                                                            cmdBladeren, datVan, datTot})
        control->setEnabled(!on);
    const bool saved = !on && summary_.has_value();
    cmdCsv->setEnabled(saved);
    cmdBewijs->setEnabled(saved);
}

bool FindClipDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !job_)
        refreshSelection();
    return QDialog::event(event);
}

void FindClipDialog::closeEvent(QCloseEvent* event) {
    if (job_)
        job_->cancel();
    QDialog::closeEvent(event);
}

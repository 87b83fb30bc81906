#include "markwindows/frmMarkeringen.h"

#include "markwindows/MarkActions.h"
#include "markwindows/MarkStores.h"
#include "operations/MarkEditing.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "ui/Clock.h"
#include "ui/Controls.h"
#include "ui/MessageService.h"
#include "units/DurationText.h"
#include "usermarks/MarkList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Markeringen");
constexpr int DaysShownAtFirst = 7;

enum Column { DateColumn, TimeColumn, LengthColumn, NoteColumn, AuthorColumn };

} // namespace

frmMarkeringen::frmMarkeringen(MarksListServices services, QWidget* parent)
    : QDialog(parent, Qt::Window), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmMarkeringen"));
    setWindowTitle(Title);
    setAccessibleName(Title);

    const QDate today = services_.clock.now().date();
    const QString dateHint = QStringLiteral("dd-mm-jjjj");
    fromBox_ =
        Controls::textBox(this, QStringLiteral("txtVanDatum"), QStringLiteral("Van"), dateHint, {});
    fromBox_->setText(timeline::dateText(today.addDays(1 - DaysShownAtFirst)));
    toBox_ = Controls::textBox(this, QStringLiteral("txtTotDatum"), QStringLiteral("Tot en met"),
                               dateHint, {});
    toBox_->setText(timeline::dateText(today));
    filterBox_ = Controls::textBox(this, QStringLiteral("txtZoeken"), QStringLiteral("Zoeken"),
                                   QStringLiteral("Toont de markeringen waarvan de notitie of de "
                                                  "maker deze tekst bevat"),
                                   {});
    filterBox_->setClearButtonEnabled(true);

    auto* range = new QHBoxLayout;
    const auto addField = [this, range](const QString& caption, QLineEdit* box) {
        QLabel* label = Controls::label(this, QString(), caption, {});
        label->setBuddy(box);
        range->addWidget(label);
        range->addWidget(box);
    };
    addField(QStringLiteral("&Van:"), fromBox_);
    addField(QStringLiteral("&tot en met:"), toBox_);
    addField(QStringLiteral("&Zoeken:"), filterBox_);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lvwMarkeringen"));
    list_->setAccessibleName(Title);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Tijd"),
                            QStringLiteral("Lengte"), QStringLiteral("Notitie"),
                            QStringLiteral("Door")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    countLabel_ = Controls::label(this, QStringLiteral("lblAantal"), QString(), {});
    countLabel_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const QString& name, const QString& text) {
        QPushButton* button = Controls::button(this, name, text, {});
        buttons->addWidget(button);
        return button;
    };
    goButton_ = addButton(QStringLiteral("cmdGaNaar"), QStringLiteral("Ga erheen"));
    editButton_ = addButton(QStringLiteral("cmdWijzigen"), QStringLiteral("Wijzigen ..."));
    deleteButton_ = addButton(QStringLiteral("cmdVerwijderen"), QStringLiteral("Verwijderen"));
    if (services_.exportCompilation)
        exportButton_ = addButton(QStringLiteral("cmdExporteren"),
                                  QStringLiteral("Exporteren als één bestand ..."));
    if (services_.toCdList)
        cdButton_ = addButton(QStringLiteral("cmdCdLijst"), QStringLiteral("Naar de cd-lijst"));
    buttons->addStretch();
    QPushButton* close = addButton(QStringLiteral("cmdSluiten"), QStringLiteral("Sluiten"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(list_, 1);
    layout->addWidget(countLabel_);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(fromBox_, &QLineEdit::editingFinished, this, &frmMarkeringen::reload);
    connect(toBox_, &QLineEdit::editingFinished, this, &frmMarkeringen::reload);
    connect(filterBox_, &QLineEdit::textChanged, this, &frmMarkeringen::applyFilter);
    connect(&services_.stores, &MarkStores::changed, this, &frmMarkeringen::reload);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &frmMarkeringen::updateButtons);
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { goToRow(list_->indexOfTopLevelItem(item)); });
    connect(goButton_, &QPushButton::clicked, this,
            [this] { goToRow(list_->indexOfTopLevelItem(list_->currentItem())); });
    connect(editButton_, &QPushButton::clicked, this, [this] {
        if (const std::vector<usermarks::Mark> marks = chosen(); marks.size() == 1)
            services_.actions.edit(this, marks.front().id);
    });
    connect(deleteButton_, &QPushButton::clicked, this, [this] {
        if (const std::vector<usermarks::Mark> marks = chosen(); marks.size() == 1)
            services_.actions.remove(this, marks.front().id);
    });
    if (exportButton_)
        connect(exportButton_, &QPushButton::clicked, this,
                [this] { services_.exportCompilation(this, chosen()); });
    if (cdButton_)
        connect(cdButton_, &QPushButton::clicked, this,
                [this] { services_.toCdList(this, chosen()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    reload();
    // What the user looks for is typed first.
    filterBox_->setFocus();
}

void frmMarkeringen::reload() {
    marks_.clear();
    problems_.clear();
    const auto first = timeline::parseDate(fromBox_->text());
    const auto last = timeline::parseDate(toBox_->text());
    const zendarc::Result<usermarks::MarkStore*> store = services_.stores.current();
    if (!store) {
        problems_ = u'\n' + zendarc::reportFailure(store.failure());
    } else if (!first || !last) {
        problems_ = QStringLiteral("\nTyp beide datums als dd-mm-jjjj, bijvoorbeeld 17-12-2026.");
    } else {
        operations::MarksOfDays days =
            operations::listMarks(**store, *first, *last, units::LocalClock());
        marks_ = std::move(days.marks);
        for (const usermarks::MarkProblem& problem : days.problems)
            problems_ += QStringLiteral("\nOnleesbaar en overgeslagen: %1 (%2)")
                             .arg(problem.file, problem.reason);
    }
    applyFilter();
}

void frmMarkeringen::applyFilter() {
    shown_ = usermarks::filterMarks(marks_, filterBox_->text().trimmed());
    const units::LocalClock clock;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(shown_.size()));
    for (const usermarks::Mark& mark : shown_) {
        const QDateTime start = clock.toLocal(mark.from);
        items.append(new QTreeWidgetItem(
            {timeline::dateText(start.date()), start.time().toString(QStringLiteral("HH:mm:ss")),
             mark.isMoment() ? QStringLiteral("moment") : units::elapsedText(mark.length()),
             mark.note, mark.author}));
    }
    list_->setUpdatesEnabled(false);
    list_->clear();
    list_->addTopLevelItems(items);
    list_->setUpdatesEnabled(true);
    const QString count =
        shown_.size() == marks_.size()
            ? QStringLiteral("%1 markeringen").arg(marks_.size())
            : QStringLiteral("%1 van %2 markeringen").arg(shown_.size()).arg(marks_.size());
    Controls::setText(countLabel_, count + problems_);
    updateButtons();
}

const usermarks::Mark* frmMarkeringen::markOf(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return nullptr;
    return &shown_[static_cast<std::size_t>(row)];
}

std::vector<usermarks::Mark> frmMarkeringen::chosen() const {
    std::vector<usermarks::Mark> marks;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->isSelected())
            marks.push_back(*markOf(row));
    return marks;
}

void frmMarkeringen::goToRow(int row) {
    if (const usermarks::Mark* mark = markOf(row); mark && services_.goTo)
        services_.goTo(*mark);
}

void frmMarkeringen::updateButtons() {
    const std::size_t count = chosen().size();
    goButton_->setEnabled(list_->currentItem() != nullptr);
    editButton_->setEnabled(count == 1);
    deleteButton_->setEnabled(count == 1);
    if (exportButton_)
        exportButton_->setEnabled(count > 0);
    if (cdButton_)
        cdButton_->setEnabled(count > 0);
}

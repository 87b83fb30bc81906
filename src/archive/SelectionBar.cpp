#include "archive/SelectionBar.h"

#include "audio/api/AudioEditor.h"
#include "timeline/ClockText.h"
#include "ui/Controls.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString Title = QStringLiteral("Selectie");
const QString MomentHint =
    QStringLiteral("uu:mm:ss.mmm, of met de datum ervoor: dd-mm-jjjj uu:mm:ss.mmm");

} // namespace

SelectionBar::SelectionBar(SelectionBarServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("selectionBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    dateLabel_ = Controls::label(this, QStringLiteral("lblSelDatum"), QString(), {});
    layout->addWidget(dateLabel_);
    const auto addField = [this, layout](const QString& objectName, const QString& caption,
                                         const QString& hint) {
        QLineEdit* box = Controls::textBox(this, objectName, caption, hint, {});
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) +
                           12);
        QLabel* label = Controls::label(this, QString(), u'&' + caption + u':', {});
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        return box;
    };
    beginBox_ = addField(QStringLiteral("txtSelBegin"), QStringLiteral("Begin"), MomentHint);
    endBox_ = addField(QStringLiteral("txtSelEinde"), QStringLiteral("Einde"), MomentHint);
    lengthBox_ = addField(QStringLiteral("txtSelLengte"), QStringLiteral("Lengte"),
                          QStringLiteral("uu:mm:ss.mmm, mm:ss of ss"));
    layout->addStretch();

    connect(beginBox_, &QLineEdit::editingFinished, this,
            [this] { apply(SelectionField::Begin, beginBox_); });
    connect(endBox_, &QLineEdit::editingFinished, this,
            [this] { apply(SelectionField::End, endBox_); });
    connect(lengthBox_, &QLineEdit::editingFinished, this,
            [this] { apply(SelectionField::Length, lengthBox_); });
    AudioEditor& editor = services_.editor;
    connect(&editor, &AudioEditor::selectionChanged, this, &SelectionBar::refresh);
    connect(&editor, &AudioEditor::PositionChanged, this, &SelectionBar::refresh);
    connect(&editor, &AudioEditor::LoadFinished, this, &SelectionBar::refresh);
    refresh();
}

void SelectionBar::showText(QLineEdit* box, const QString& text, bool keepTyped) {
    QString& shown = shown_[box];
    if (keepTyped && box->hasFocus() && box->text() != shown)
        return;
    shown = text;
    if (box->text() != text)
        box->setText(text);
}

void SelectionBar::refresh() {
    showSelection(true);
}

void SelectionBar::showSelection(bool keepTyped) {
    const auto loaded = services_.loadedClock ? services_.loadedClock() : std::nullopt;
    const bool placed = loaded.has_value() && services_.editor.frameCount() > 0;
    for (QLineEdit* box : {beginBox_, endBox_, lengthBox_})
        box->setEnabled(placed);
    if (!placed) {
        for (QLineEdit* box : {beginBox_, endBox_, lengthBox_})
            showText(box, QString(), false);
        Controls::setText(dateLabel_, QString());
        return;
    }
    const timeline::LocalClock& clock = services_.clock;
    const timeline::Instant from = loaded->instantAt(services_.editor.selectionStart());
    const timeline::Instant to = loaded->instantAt(services_.editor.selectionEnd());
    showText(beginBox_, timeline::timeText(from, clock), keepTyped);
    showText(endBox_, timeline::timeText(to, clock), keepTyped);
    showText(lengthBox_, timeline::lengthText(to - from), keepTyped);
    const QDate firstDay = clock.toLocal(from).date();
    const QDate lastDay = clock.toLocal(to).date();
    Controls::setText(dateLabel_, firstDay == lastDay
                                      ? timeline::dateText(firstDay)
                                      : timeline::dateText(firstDay) + QStringLiteral(" tot ") +
                                            timeline::dateText(lastDay));
}

void SelectionBar::apply(SelectionField field, QLineEdit* box) {
    if (box->text() == shown_[box])
        return;
    const auto loaded = services_.loadedClock ? services_.loadedClock() : std::nullopt;
    if (!loaded) {
        showSelection(false);
        return;
    }
    AudioEditor& editor = services_.editor;
    const timeline::LocalClock& clock = services_.clock;
    const ClockRange current{loaded->instantAt(editor.selectionStart()),
                             loaded->instantAt(editor.selectionEnd())};
    const TypedRange typed = readTypedSelection(field, box->text(), current, clock);
    if (!typed.range) {
        refuse(typed.message);
        return;
    }
    const ClockRange range = *typed.range;
    if (loaded->holds(range.from) && loaded->holds(range.to)) {
        editor.setSelection(loaded->frameAt(range.from), loaded->frameAt(range.to));
        showSelection(false);
        return;
    }
    const QString wanted = timeline::dateTimeText(range.from, clock) + QStringLiteral(" tot ") +
                           timeline::dateTimeText(range.to, clock);
    const QString held = timeline::dateTimeText(loaded->first(), clock) + QStringLiteral(" tot ") +
                         timeline::dateTimeText(loaded->end(), clock);
    if (!services_.continuousOn || !services_.continuousOn()) {
        refuse(QStringLiteral("De selectie van %1 ligt buiten de geladen opname, die loopt van "
                              "%2. Zet \"Doorlopend\" aan om over bestanden en uren heen te "
                              "selecteren.")
                   .arg(wanted, held));
        return;
    }
    if (!services_.showElsewhere || !services_.showElsewhere(range)) {
        refuse(QStringLiteral("De selectie van %1 past niet in de drie uur die \"Doorlopend\" "
                              "tegelijk toont (het gekozen uur met het uur ervoor en erna).")
                   .arg(wanted));
        return;
    }
    showSelection(false);
}

void SelectionBar::refuse(const QString& text) {
    services_.messages.show(window(), text, Title, MessageIcon::Exclamation);
    showSelection(false);
}

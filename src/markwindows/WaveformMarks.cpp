#include "markwindows/WaveformMarks.h"

#include "audio/api/AudioEditor.h"
#include "markwindows/MarkActions.h"
#include "markwindows/MarkStores.h"
#include "timeline/ClockText.h"

#include <QMenu>
#include <QWidget>

WaveformMarks::WaveformMarks(WaveformMarksServices services, QWidget* owner)
    : QObject(owner), services_(std::move(services)), owner_(owner) {
    AudioEditor& editor = services_.editor;
    connect(&editor, &AudioEditor::LoadFinished, this, &WaveformMarks::refresh);
    connect(&editor, &AudioEditor::FormatDescriptionChanged, this, &WaveformMarks::refresh);
    connect(&services_.stores, &MarkStores::changed, this, &WaveformMarks::refresh);
    connect(&editor, &AudioEditor::markActivated, this,
            [this](int index) { services_.actions.edit(owner_, idAt(index)); });
    connect(&editor, &AudioEditor::markMenuRequested, this, &WaveformMarks::showMenu);
}

QString WaveformMarks::idAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < shownIds_.size()
               ? shownIds_[static_cast<std::size_t>(index)]
               : QString();
}

void WaveformMarks::refresh() {
    std::vector<AudioMark> drawn;
    std::vector<QString> ids;
    const auto loaded = services_.loadedClock ? services_.loadedClock() : std::nullopt;
    const auto store = services_.stores.current();
    if (loaded && store) {
        const units::LocalClock clock;
        // A moment at the very end of what is held is drawn too.
        for (const usermarks::Mark& mark : (*store)->marksIn(loaded->first(), loaded->end() + 1)) {
            const QString times = mark.isMoment() ? timeline::timeText(mark.from, clock)
                                                  : timeline::timeText(mark.from, clock) +
                                                        QStringLiteral(" tot ") +
                                                        timeline::timeText(mark.to, clock);
            const QString note =
                mark.note.isEmpty() ? QStringLiteral("(zonder notitie)") : mark.note;
            drawn.push_back({loaded->frameAt(mark.from), loaded->frameAt(mark.to), note,
                             times + QStringLiteral(" ") + note});
            ids.push_back(mark.id);
        }
    }
    shownIds_ = std::move(ids);
    services_.editor.setMarks(std::move(drawn));
}

void WaveformMarks::markSelection() {
    const auto loaded = services_.loadedClock ? services_.loadedClock() : std::nullopt;
    if (!loaded || services_.editor.frameCount() <= 0)
        return;
    const AudioEditor& editor = services_.editor;
    services_.actions.add(owner_, {loaded->instantAt(editor.selectionStart()),
                                   loaded->instantAt(editor.selectionEnd()), QString()});
}

void WaveformMarks::showMenu(int index, QPoint globalPosition) {
    const QString id = idAt(index);
    if (id.isEmpty())
        return;
    auto* menu = new QMenu(owner_);
    menu->setObjectName(QStringLiteral("mnuMarkering"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* change = menu->addAction(QStringLiteral("Markering wijzigen ..."));
    change->setObjectName(QStringLiteral("mnuMarkeringWijzigen"));
    connect(change, &QAction::triggered, this, [this, id] { services_.actions.edit(owner_, id); });
    QAction* remove = menu->addAction(QStringLiteral("Markering verwijderen"));
    remove->setObjectName(QStringLiteral("mnuMarkeringVerwijderen"));
    connect(remove, &QAction::triggered, this,
            [this, id] { services_.actions.remove(owner_, id); });
    menu->popup(globalPosition);
}

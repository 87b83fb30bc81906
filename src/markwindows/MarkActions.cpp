#include "markwindows/MarkActions.h"

#include "markwindows/MarkStores.h"
#include "markwindows/frmMarkering.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "ui/Clock.h"
#include "ui/DialogRunner.h"
#include "ui/MessageService.h"

namespace {

const QString Title = QStringLiteral("Markering");

} // namespace

MarkActions::MarkActions(MarkActionServices services) : services_(std::move(services)) {}

QString MarkActions::rangeText(units::Instant from, units::Instant to) const {
    const QString start = timeline::dateTimeText(from, services_.localClock);
    return to > from
               ? start + QStringLiteral(" tot ") + timeline::dateTimeText(to, services_.localClock)
               : start;
}

void MarkActions::tell(QWidget* owner, const zendarc::Failure& failure) {
    services_.messages.show(owner, zendarc::reportFailure(failure), Title,
                            MessageIcon::Exclamation);
}

bool MarkActions::runDialog(
    QWidget* owner, const QString& title, const operations::MarkDraft& start,
    const std::function<zendarc::Result<void>(const operations::MarkDraft&)>& operation) {
    const units::LocalClock& clock = services_.localClock;
    frmMarkering dialog(title, timeline::dateTimeText(start.from, clock),
                        start.to > start.from ? timeline::dateTimeText(start.to, clock) : QString(),
                        start.note, owner);
    if (services_.dialogs.run(dialog) != QDialog::Accepted)
        return false;
    const zendarc::Result<operations::MarkDraft> draft = dialog.draft(clock);
    if (!draft) {
        tell(owner, draft.failure());
        return false;
    }
    if (const zendarc::Result<void> done = operation(*draft); !done) {
        tell(owner, done.failure());
        return false;
    }
    return true;
}

bool MarkActions::add(QWidget* owner, const operations::MarkDraft& draft) {
    if (const zendarc::Result<usermarks::MarkStore*> store = services_.stores.current(); !store) {
        tell(owner, store.failure());
        return false;
    }
    return runDialog(owner, QStringLiteral("Nieuwe markering"), draft,
                     [this](const operations::MarkDraft& typed) -> zendarc::Result<void> {
                         const zendarc::Result<usermarks::MarkStore*> store =
                             services_.stores.current();
                         if (!store)
                             return store.failure();
                         const auto made =
                             operations::addMark(**store, typed, operations::markAuthor(),
                                                 units::instantOf(services_.clock.now()));
                         if (!made)
                             return made.failure();
                         return {};
                     });
}

bool MarkActions::edit(QWidget* owner, const QString& id) {
    const zendarc::Result<usermarks::MarkStore*> store = services_.stores.current();
    if (!store) {
        tell(owner, store.failure());
        return false;
    }
    const auto marks = (*store)->snapshot();
    const usermarks::Mark* mark = marks->find(id);
    if (mark == nullptr)
        return false;
    return runDialog(
        owner, QStringLiteral("Markering wijzigen"), {mark->from, mark->to, mark->note},
        [this, &id](const operations::MarkDraft& typed) -> zendarc::Result<void> {
            const zendarc::Result<usermarks::MarkStore*> now = services_.stores.current();
            if (!now)
                return now.failure();
            const auto changed =
                operations::editMark(**now, id, typed, units::instantOf(services_.clock.now()));
            if (!changed)
                return changed.failure();
            return {};
        });
}

bool MarkActions::remove(QWidget* owner, const QString& id) {
    const zendarc::Result<usermarks::MarkStore*> store = services_.stores.current();
    if (!store) {
        tell(owner, store.failure());
        return false;
    }
    const auto marks = (*store)->snapshot();
    const usermarks::Mark* mark = marks->find(id);
    if (mark == nullptr)
        return false;
    const QString what =
        mark->note.isEmpty()
            ? rangeText(mark->from, mark->to)
            : QStringLiteral("\"%1\" (%2)").arg(mark->note, rangeText(mark->from, mark->to));
    if (services_.messages.ask(owner, QStringLiteral("De markering %1 verwijderen?").arg(what),
                               QStringLiteral("Markering verwijderen"),
                               MessageIcon::Question) != MessageAnswer::Yes)
        return false;
    const zendarc::Result<usermarks::MarkStore*> now = services_.stores.current();
    if (!now) {
        tell(owner, now.failure());
        return false;
    }
    if (const zendarc::Result<void> removed = operations::deleteMark(**now, id); !removed) {
        tell(owner, removed.failure());
        return false;
    }
    return true;
}

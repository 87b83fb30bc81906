#include "operations/MarkEditing.h"

#include "clip/Evidence.h"
#include "result/FailureLog.h"
#include "usermarks/MarkFile.h"

#include <algorithm>

namespace operations {

using usermarks::Mark;
using zendarc::FailureKind;

namespace {

zendarc::Failure badRequest(const QString& message) {
    return zendarc::withKind(zendarc::failure(message), FailureKind::BadRequest);
}

zendarc::Result<void> check(const MarkDraft& draft) {
    if (draft.to < draft.from)
        return badRequest(QStringLiteral("Het einde van de markering ligt voor het begin."));
    if (draft.to - draft.from > MaximumMarkLength)
        return badRequest(QStringLiteral("Een markering is ten hoogste 24 uur lang."));
    if (draft.note.size() > MaximumNoteLength)
        return badRequest(
            QStringLiteral("De notitie is te lang: ten hoogste %1 tekens.").arg(MaximumNoteLength));
    if (std::any_of(draft.note.begin(), draft.note.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return badRequest(QStringLiteral("De notitie is één regel, zonder regeleinden of tabs."));
    return {};
}

zendarc::Failure noSuchMark(const QString& id) {
    return badRequest(QStringLiteral("Er is geen markering met id %1.").arg(id));
}

} // namespace

QString markAuthor() {
    for (const char* variable : {"USER", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable).trimmed(); !name.isEmpty())
            return name;
    return clip::currentUser();
}

zendarc::Result<Mark> addMark(usermarks::MarkStore& store, const MarkDraft& draft,
                              const QString& author, units::Instant now) {
    if (const zendarc::Result<void> checked = check(draft); !checked)
        return checked.failure();
    const Mark mark{
        usermarks::newMarkId(), draft.from, draft.to, draft.note.trimmed(), author, now, now};
    if (const zendarc::Result<void> put = store.put(mark); !put)
        return put.failure();
    return mark;
}

zendarc::Result<Mark> editMark(usermarks::MarkStore& store, const QString& id,
                               const MarkDraft& draft, units::Instant now) {
    if (const zendarc::Result<void> checked = check(draft); !checked)
        return checked.failure();
    const std::shared_ptr<const usermarks::MarkList> marks = store.snapshot();
    const Mark* found = marks->find(id);
    if (found == nullptr)
        return noSuchMark(id);
    Mark mark = *found;
    mark.from = draft.from;
    mark.to = draft.to;
    mark.note = draft.note.trimmed();
    mark.changed = now;
    if (const zendarc::Result<void> put = store.put(mark); !put)
        return put.failure();
    return mark;
}

zendarc::Result<void> deleteMark(usermarks::MarkStore& store, const QString& id) {
    if (store.snapshot()->find(id) == nullptr)
        return noSuchMark(id);
    return store.remove(id);
}

MarksOfDays listMarks(const usermarks::MarkStore& store, const QDate& first, const QDate& last,
                      const units::LocalClock& clock) {
    return {store.marksIn(clock.dayStart(first), clock.dayStart(last.addDays(1))),
            store.problems()};
}

zendarc::Result<std::vector<Mark>> marksById(const usermarks::MarkStore& store,
                                             const QStringList& ids) {
    constexpr int ShortestIdStart = 8;
    const std::shared_ptr<const usermarks::MarkList> marks = store.snapshot();
    std::vector<Mark> chosen;
    for (const QString& typed : ids) {
        const QString id = typed.trimmed().toLower();
        std::vector<const Mark*> matching;
        for (const Mark& mark : marks->marks())
            if (mark.id == id || (id.size() >= ShortestIdStart && mark.id.startsWith(id)))
                matching.push_back(&mark);
        if (matching.empty())
            return noSuchMark(typed);
        if (matching.size() > 1)
            return badRequest(
                QStringLiteral("%1 past bij meer dan een markering; geef meer tekens van de id.")
                    .arg(typed));
        if (std::none_of(chosen.begin(), chosen.end(),
                         [&](const Mark& mark) { return mark.id == matching.front()->id; }))
            chosen.push_back(*matching.front());
    }
    std::sort(chosen.begin(), chosen.end(), usermarks::clockOrder);
    return chosen;
}

} // namespace operations

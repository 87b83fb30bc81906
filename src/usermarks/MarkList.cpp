#include "usermarks/MarkList.h"

#include <algorithm>

namespace usermarks {

bool clockOrder(const Mark& a, const Mark& b) {
    if (a.from != b.from)
        return a.from < b.from;
    if (a.to != b.to)
        return a.to < b.to;
    return a.id < b.id;
}

MarkList::MarkList(std::vector<Mark> marks) : marks_(std::move(marks)) {
    std::sort(marks_.begin(), marks_.end(), clockOrder);
}

const Mark* MarkList::find(const QString& id) const {
    const auto found = std::find_if(marks_.begin(), marks_.end(),
                                    [&id](const Mark& mark) { return mark.id == id; });
    return found == marks_.end() ? nullptr : &*found;
}

std::vector<Mark> MarkList::marksIn(units::Instant from, units::Instant to) const {
    std::vector<Mark> inside;
    // Sorted by start: nothing from the first mark that starts at or after `to` on lies in it.
    const auto end = std::lower_bound(
        marks_.begin(), marks_.end(), to,
        [](const Mark& mark, units::Instant instant) { return mark.from < instant; });
    for (auto mark = marks_.begin(); mark != end; ++mark)
        if (mark->liesIn(from, to))
            inside.push_back(*mark);
    return inside;
}

std::size_t MarkList::countIn(units::Instant from, units::Instant to) const {
    const auto end = std::lower_bound(
        marks_.begin(), marks_.end(), to,
        [](const Mark& mark, units::Instant instant) { return mark.from < instant; });
    return static_cast<std::size_t>(std::count_if(
        marks_.begin(), end, [from, to](const Mark& mark) { return mark.liesIn(from, to); }));
}

std::vector<Mark> filterMarks(const std::vector<Mark>& marks, const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return marks;
    std::vector<Mark> matching;
    for (const Mark& mark : marks)
        if (mark.note.contains(wanted, Qt::CaseInsensitive) ||
            mark.author.contains(wanted, Qt::CaseInsensitive))
            matching.push_back(mark);
    return matching;
}

} // namespace usermarks

// Marks held in memory, sorted by clock time (start, then end, then id), for the questions
// the windows and the operations ask many times: which marks lie in a stretch of the clock,
// how many an hour or a day holds, which match a typed text. A plain value: a store hands
// out a snapshot of it that stays as it is while the store changes.
#pragma once

#include "usermarks/Mark.h"

#include <QString>
#include <vector>

namespace usermarks {

class MarkList {
public:
    MarkList() = default;
    explicit MarkList(std::vector<Mark> marks);

    const std::vector<Mark>& marks() const { return marks_; }
    std::size_t size() const { return marks_.size(); }
    bool empty() const { return marks_.empty(); }
    const Mark* find(const QString& id) const;

    // The marks that lie in [from, to) (Mark::liesIn), in clock order.
    std::vector<Mark> marksIn(units::Instant from, units::Instant to) const;
    // How many marks lie in [from, to): an hour's or a day's count.
    std::size_t countIn(units::Instant from, units::Instant to) const;

private:
    std::vector<Mark> marks_;
};

// The marks whose note or author holds text, ignoring case; all of them for an empty text.
// Keeps their order.
std::vector<Mark> filterMarks(const std::vector<Mark>& marks, const QString& text);

// Whether a comes before b in clock order.
bool clockOrder(const Mark& a, const Mark& b);

} // namespace usermarks

// Adding, changing, deleting and listing marks, for the window and the command line alike:
// the checks of what the user typed (a range that ends after it starts, a short note of one
// line), the author (the login name) and the times of making and changing, over a store.
#pragma once

#include "result/Result.h"
#include "units/Instant.h"
#include "units/LocalClock.h"
#include "usermarks/Mark.h"
#include "usermarks/MarkStore.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace operations {

// The longest note, in characters; a mark's note is a line, not a text.
inline constexpr int MaximumNoteLength = 500;
// The longest range a mark may span.
inline constexpr units::Duration MaximumMarkLength = 24 * units::NanosPerHour;

// What the user gives of a mark: a moment (to == from) or a range, and its note.
struct MarkDraft {
    units::Instant from = 0;
    units::Instant to = 0;
    QString note;
};

// The login name of the user: $USER, else $LOGNAME, else the account's name.
QString markAuthor();

// A new mark by author, made at now; refused (kind BadRequest) with the reason when the draft
// cannot be a mark: an end before its start, a range longer than a day, a note too long or
// of more than one line.
zendarc::Result<usermarks::Mark> addMark(usermarks::MarkStore& store, const MarkDraft& draft,
                                         const QString& author, units::Instant now);
// The mark with id given the draft's range and note, changed at now; it keeps its author and
// its making time. Fails when no such mark is in the store.
zendarc::Result<usermarks::Mark> editMark(usermarks::MarkStore& store, const QString& id,
                                          const MarkDraft& draft, units::Instant now);
zendarc::Result<void> deleteMark(usermarks::MarkStore& store, const QString& id);

struct MarksOfDays {
    std::vector<usermarks::Mark> marks; // in clock order
    std::vector<usermarks::MarkProblem> problems;
};
// The marks that lie in the days first to last (whole local days), and the files that could
// not be read at the store's last scan.
MarksOfDays listMarks(const usermarks::MarkStore& store, const QDate& first, const QDate& last,
                      const units::LocalClock& clock);

// The marks named by ids, in clock order; an id may be given by a unique start of at least 8
// characters. Fails (kind BadRequest) naming an id that matches no mark or more than one.
zendarc::Result<std::vector<usermarks::Mark>> marksById(const usermarks::MarkStore& store,
                                                        const QStringList& ids);

} // namespace operations

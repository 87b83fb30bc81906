// What a time typed in the selection bar makes of the selection: a start, an end or a
// length in clock time, as a waveform editor's selection toolbar takes them. A start or end
// is a time of day ("08:15", "08:15:30.250") or a date and a time ("17-12-2026 08:15"); a
// time alone lies on the day nearest to what the field showed, so typing past midnight in a
// span across it means the next day. A length is "ss", "mm:ss" or "hh:mm:ss", each with
// ".mmm" allowed.
#pragma once

#include "timeline/LocalClock.h"

#include <QString>
#include <optional>

enum class SelectionField { Begin, End, Length };

// A stretch of the clock [from, to); from == to is the cursor alone.
struct ClockRange {
    timeline::Instant from = 0;
    timeline::Instant to = 0;
    bool operator==(const ClockRange&) const = default;
};

struct TypedRange {
    std::optional<ClockRange> range;
    QString message; // without a range: why the text is refused, for the user
};

// The start keeps the end, unless the end would come before it: then the selection is the
// cursor at the new start. The end keeps the start and may not come before it. The length
// keeps the start.
TypedRange readTypedSelection(SelectionField field, const QString& text, const ClockRange& current,
                              const timeline::LocalClock& clock);

// A length typed as described above; nothing when it is not one.
std::optional<timeline::Duration> parseTypedLength(const QString& text);

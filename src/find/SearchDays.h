// The days a search by sound may cover: back as far as the recorder keeps its files when that
// is known, and by default the last week (today and the six days before it), or less when the
// recorder keeps its files for a shorter time.
#pragma once

#include <QDate>

struct SearchDays {
    QDate first; // the default range, both days included
    QDate last;
    QDate earliest; // the first day a range may start on; invalid when there is no limit
};

// retentionDays: how many days the recorder keeps its files, 0 when not known.
SearchDays searchDays(const QDate& today, int retentionDays);

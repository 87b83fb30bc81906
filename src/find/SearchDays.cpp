#include "find/SearchDays.h"

#include <algorithm>

namespace {
constexpr int DefaultDays = 7;
}

SearchDays searchDays(const QDate& today, int retentionDays) {
    const int days = retentionDays > 0 ? std::min(DefaultDays, retentionDays) : DefaultDays;
    return {today.addDays(1 - days), today,
            retentionDays > 0 ? today.addDays(1 - retentionDays) : QDate()};
}

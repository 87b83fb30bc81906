// How the archive rules are set, from the texts of the settings file. Values that are empty
// or not a number keep their defaults, so a bad line in the file costs only that setting.
#pragma once

#include "index/ArchiveQuery.h"

#include <QString>

namespace ArchiveSettings {

// retentionDays: days the recorder keeps its files ("" or "0": not known, no dates shown);
// silenceMinutes and silenceLevelDb: the silent-hour rule (minutes, dBFS such as "-50").
ArchiveRules rules(const QString& retentionDays, const QString& silenceMinutes,
                   const QString& silenceLevelDb);

} // namespace ArchiveSettings

// How the archive rules are set, from the texts of the settings file. A value that is not a
// whole number, or lies outside what the rule allows, keeps its default, so a bad line in
// the file costs only that setting; each such value is named, with the reason, for the
// front end to say once.
#pragma once

#include "index/ArchiveQuery.h"

#include <QString>
#include <QStringList>

struct ZendarcSettings;

namespace ArchiveSettings {

struct Reading {
    ArchiveRules rules;
    // One Dutch sentence for every value that was ignored: which one, why, what holds now.
    QStringList ignored;
};

// RetentionDays: days the recorder keeps its files (empty or "0": not known, no dates
// shown); SilenceMinutes and SilenceLevel: the silent-hour rule (minutes, dBFS such as "-50").
Reading read(const ZendarcSettings& settings);

} // namespace ArchiveSettings

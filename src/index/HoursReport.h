// The hours of a day as a command line prints them: one line per hour for people, or JSON
// for scripts. Built on hoursOfDay, so the window and the command line agree.
#pragma once

#include "index/ArchiveQuery.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace HoursReport {

// "08 - 09 uur  volledig      60:00  bewaard tot 18-03-2026 09:00", one line per hour.
QString text(const std::array<HourReport, 24>& hours);

// {"date": "2026-03-04", "hours": [{"hour": 8, "state": "whole", "lengthSeconds": 3600,
// "files": 1, "gap": false, "quietSeconds": 0, "keptUntil": "2026-03-18T09:00:00+01:00",
// "loudness": {"integratedLufs": -23.1, "rangeLu": 6.2, "truePeakDbtp": -1.2}}, ...]}
// keptUntil is null when no retention is set; loudness null until every file is measured; state
// "unknown" for hours not known yet, with "reason" why ("notOver", "folderNotRead", "notReadYet",
// "changed"; null when known) and the hour's files counted all the same.
QByteArray json(const QDate& date, const std::array<HourReport, 24>& hours);

// The figures as the JSON has them, to two decimals: null when not measured, and each figure
// null where it is minus infinity (silence under the gate, digital silence).
QJsonValue loudnessJson(const std::optional<loudness::LoudnessFigures>& figures);

} // namespace HoursReport

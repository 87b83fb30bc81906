// What a search by sound leaves as proof of broadcast: one text naming the station, the
// clip (its SHA-256 and length), the days searched and the minimum score, every hit with its
// clock range, its recording and that recording's SHA-256, and the program's version; a
// checksum file beside it in the form `sha256sum -c` checks; and the list as CSV. For the
// prefix "spot" they are spot.txt, spot.sha256 and spot.csv. Each is written beside its
// target and renamed into place when complete.
#pragma once

#include "operations/ExportStretch.h"
#include "operations/FindClip.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"

#include <QString>

namespace operations {

// The hits as CSV: a header line, then date, start time, length, file and score per hit.
QString findCsv(const FindSummary& summary, const timeline::LocalClock& clock);

struct FindEvidencePaths {
    QString text;
    QString checksums;
    QString csv;
};

FindEvidencePaths findEvidencePaths(const QString& prefix);

// Hashes each hit's recording now; fails (SourceFailed) when one cannot be read, and with
// WriteFailed when a file cannot be written.
zendarc::Result<FindEvidencePaths>
writeFindEvidence(const QString& prefix, const FindRequest& request, const FindSummary& summary,
                  const EvidenceFacts& facts, const timeline::LocalClock& clock);

// Only the CSV, for a list saved without proof.
zendarc::Result<void> writeFindCsv(const QString& path, const FindSummary& summary,
                                   const timeline::LocalClock& clock);

} // namespace operations

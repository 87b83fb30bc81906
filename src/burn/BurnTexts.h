// Dutch texts for the refusals the writers and the combined writer share.
#pragma once

#include "burn/CdLayout.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace burntext {
std::int32_t listProblemCode(cdlayout::ListProblem problem);
QString listProblemText(const cdlayout::ListCheck& check, const QStringList& files,
                        std::int64_t availableSectors);
QString trackUnreadableText(int track, const QString& file, const QString& reason);
QString driveBusyText();
QString noSuchDriveText(int drive);
QString noDriveFoundText();
QString noDiscText();
QString trayLockedText();
QString eraseFailedText();
} // namespace burntext

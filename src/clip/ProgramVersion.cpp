/*
 * Joins three numeric macros with dots; they must be defined when this compiles.
 */
#include "clip/ProgramVersion.h"

namespace clip {

QString programVersion() {
    return QString::number(ZENDARC_VERSION_MAJOR) + u'.' + QString::number(ZENDARC_VERSION_MINOR) +
           u'.' + QString::number(ZENDARC_VERSION_REVISION);
}

} // namespace clip

// The program's version as it is shown and recorded: "1.2.0".
#pragma once

#include <QString>

namespace clip {

QString programVersion();

} // namespace clip

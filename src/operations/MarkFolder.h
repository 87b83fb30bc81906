// Where the marks of a recordings folder are kept: the folder the settings name ([Marks]
// Folder), or by default one under the user's data folder named after the recordings folder
// ("$XDG_DATA_HOME/zendarc/marks/<name>-<hash of its path>"), so each recordings folder has
// marks of its own. Never inside the recordings folder: a file there would lie among the
// recordings, so such a folder is refused, as an export into it is.
#pragma once

#include "result/Result.h"

#include <QString>

namespace operations {

// The default marks folder of a recordings folder, below dataFolder ($XDG_DATA_HOME).
QString defaultMarkFolder(const QString& recordingsFolder, const QString& dataFolder);

// configured when it is set, else the default; refused (kind Refused) when it lies in or
// is the recordings folder, also through links.
zendarc::Result<QString> markFolderFor(const QString& configured, const QString& recordingsFolder,
                                       const QString& dataFolder);

} // namespace operations

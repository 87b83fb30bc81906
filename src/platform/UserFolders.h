// The user's own folders for configuration and caches, as the XDG base directory rules
// name them: the environment variable when it holds an absolute path, otherwise the
// default under the home folder. Relative values are ignored, as those rules require.
#pragma once

#include <QString>

// $XDG_CONFIG_HOME, or ~/.config.
QString userConfigFolder();

// $XDG_DATA_HOME, or ~/.local/share.
QString userDataFolder();

// $XDG_CACHE_HOME, or ~/.cache.
QString userCacheFolder();

// The program's cache folder, "zendarc" in the user's cache folder. Made (readable by the
// user only, since it holds copies of broadcasts) when it is missing; the path is returned
// either way, so a failure shows where the cache is first written.
QString cacheFolder();

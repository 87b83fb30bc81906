// The recording the window benchmarks work on: an hour of stereo pink noise as MP3 at
// 128 kbit/s, as a broadcast logger records it. A file already there is kept, so a given
// work folder serves the next run too.
#pragma once

#include <QString>

bool makeNoiseHour(const QString& path);

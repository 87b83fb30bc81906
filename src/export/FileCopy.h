// Copying a file to a target path without ever leaving a damaged or partial target: the
// bytes go through a ReplacingFile beside the target in checked chunks, and only a complete
// copy of an unchanged source is renamed over the target (which replaces an existing file).
// A failure names the source, the target or its folder (the target's path up to its last
// "/") in a Dutch sentence, with the system's reason in the detail.
#pragma once

#include "result/Result.h"

#include <QString>
#include <cstdint>
#include <functional>

// Called after each chunk with the number of bytes copied so far.
using CopyProgress = std::function<void(std::uint64_t copiedBytes)>;

zendarc::Result<void> copyFileReplacing(const QString& source, const QString& target,
                                        const CopyProgress& progress = {});

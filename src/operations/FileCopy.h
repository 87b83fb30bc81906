// Copying a file to a target path without ever leaving a damaged or partial target: the
// bytes go through a ReplacingFile beside the target in checked chunks, and only a complete
// copy of an unchanged source is renamed over the target (which replaces an existing file).
// A failure names the source, the target or its folder (the target's path up to its last
// "/") in a Dutch sentence, with the system's reason in the detail.
#pragma once

#include "files/ReplacingFile.h"
#include "result/Result.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

// Called after each chunk with the number of bytes copied so far.
using CopyProgress = std::function<void(std::uint64_t copiedBytes)>;

// The whole copy: staged beside the target, then put in its place.
// cancel, when given, stops the copy at the next chunk; nothing is left of it then.
zendarc::Result<void> copyFileReplacing(const QString& source, const QString& target,
                                        const CopyProgress& progress = {},
                                        const std::atomic<bool>* cancel = nullptr);

// The two steps of it, for a copy that goes into place together with other files: the bytes
// of an unchanged source into staged (opened here), and the staged copy onto its target.
zendarc::Result<void> stageFileCopy(const QString& source, ReplacingFile& staged,
                                    const CopyProgress& progress = {},
                                    const std::atomic<bool>* cancel = nullptr);
zendarc::Result<void> commitFileCopy(ReplacingFile& staged, const QString& source);

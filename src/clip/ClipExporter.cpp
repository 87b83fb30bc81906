#include "clip/ClipExporter.h"

#include "clip/CompilationExporter.h"

namespace clip {

zendarc::Result<WrittenClip> ClipExporter::write(const timeline::Timeline& range,
                                                 ReplacingFile& staged,
                                                 const timeline::LocalClock& clock,
                                                 const ClipControl& control) const {
    // One clip is a compilation of one stretch.
    zendarc::Result<WrittenCompilation> written =
        CompilationExporter(0, format_).write({range}, staged, clock, control);
    if (!written)
        return written.failure();
    return std::move(written->pieces.front());
}

} // namespace clip

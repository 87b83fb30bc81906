// Decodes a range of frames in parts side by side, one source per worker thread, because
// FFmpeg's audio decoders use one thread. The peaks, the saving of a selection and the CD
// cache all decode through here, so that they share one set of rules:
//
// - Splitting: splitRange() cuts a range into at most `count` parts of at least `minimum`
//   frames each, their starts on multiples of `align`.
// - Sharing: the workers take the parts in turn, in the order given; or, in runs, worker w
//   takes the w-th of as many runs of parts in a row as there are workers, and one whose
//   run is done takes the last part not yet begun of the run with the most left. Either
//   way a fast worker takes what a slow one has not begun. In runs a source mostly reads on
//   from one part to the next instead of seeking far, which costs where a seek reads the
//   file up to the place to build an index (MP3 without one); in turn suits a sink that
//   writes the parts in order.
// - Positioning: a worker seeks its source to each part's start. Where exact samples are
//   asked for and the source can only give them by decoding from the start of a file
//   (exactSeekDecodesFromStart()), one source goes through all parts in order without
//   seeking, in one sequential pass. A part whose seek fails is reached the same way: a fresh
//   source decodes from the start and the frames before the part are dropped.
// - Stopping: a part stops at its end; a part whose end is open (ToSourceEnd) at the end of
//   the source.
// - Joins: every block must start at the frame after the last one delivered, beginning with
//   the part's first frame, and a closed part must deliver exactly its frames. So each frame
//   of the range arrives once, at its own position, and the parts join to what one
//   sequential decode gives. A block out of place ends its part as Failed.
// - Damage: a part whose source cannot be opened, or that is damaged while decoding it (a
//   skipped stretch may lie anywhere in it or its lead-in), is Failed. A closed part that
//   ends early is Short. In a range whose end is open the source may end before the planned
//   parts do: the part that reaches the source's end is Short and the parts after it are
//   Skipped; that is the range's length, not damage.
// - Cancel: the caller's flag stops every worker within one decoded block.
//
// Where the output is resampled, positions are those of the source while the frames are
// counted at the output rate, so a resampled range is decoded as one part and its frames are
// only counted.
#pragma once

#include "audio/decode/SampleSource.h"
#include "result/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// A part's end when it runs to the end of the source.
constexpr std::int64_t ToSourceEnd = -1;

struct FrameRange {
    std::int64_t start = 0;
    std::int64_t end = ToSourceEnd; // exclusive
};

// [start, end) in at most count parts of at least minimum frames (one part when the range is
// shorter), each starting on a multiple of align; the last part ends at end.
std::vector<FrameRange> splitRange(std::int64_t start, std::int64_t end, unsigned count,
                                   std::int64_t minimum, std::int64_t align = 1);

enum class PartStatus {
    Complete,  // every frame came, in order and at its own position
    Short,     // the source ended (or stopped in place) before the part's end
    Failed,    // not opened or damaged: none of the part can be trusted
    Cancelled, // the caller cancelled, or the sink stopped the run
    Skipped,   // starts where an open range was found to have ended already
};

struct PartOutcome {
    PartStatus status = PartStatus::Complete;
    std::int64_t delivered = 0; // frames consumed, from the part's start on
};

// Receives the parts. Calls for one part come from one thread, in order; different parts
// come from different threads at once. Every part gets one end(); begin() comes before its
// first block, and only when the part is decoded at all.
class PartSink {
public:
    virtual ~PartSink() = default;
    // May wait, to bound how far the workers run ahead.
    virtual void begin(std::size_t part, const FrameRange& range) = 0;
    // false stops the whole run (a write failed, or the result is decided).
    virtual bool consume(std::size_t part, const DecodedBlock& block) = 0;
    virtual void end(std::size_t part, const PartOutcome& outcome) = 0;
};

struct PartsRequest {
    std::vector<FrameRange> parts; // in the order they are taken up; together one range
    unsigned workers = 1;
    bool inRuns = false; // each worker its run of parts in a row, rather than all in turn
    OutputFormat output;
    SeekPrecision precision = SeekPrecision::SampleExact;
    const std::atomic<bool>* cancel = nullptr;
};

struct PartsSummary {
    // The end of what was decoded: the range's end, or for an open range where the source
    // was found to end.
    std::int64_t end = 0;
    bool complete = false; // every part Complete, or the open range's end was found cleanly
    bool damaged = false;  // a part Failed, or a closed part came up Short
    bool cancelled = false;
    bool sequential = false; // decoded in one pass by one source
};

// Decodes the request's parts into sink, the calling thread being one of the workers. first,
// when given, is an opened source for the first worker. Fails only when no source can be
// opened at all, with the opener's message.
zendarc::Result<PartsSummary> decodeInParts(const SourceOpener& open,
                                            std::unique_ptr<SampleSource> first,
                                            const PartsRequest& request, PartSink& sink);

} // namespace audio

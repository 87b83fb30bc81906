// How a disc write reads the CD writer's progress reports, the same for the command line's
// write and the write dialog: only the report of 100 percent while the writer closes the
// disc is a written disc; any report after an error ends the write as failed; a report
// while the writer is idle again, with neither, is a write that stopped before the disc was
// done.
#pragma once

namespace operations {

enum class WriteReport {
    Writing,   // analysing, reading or writing the tracks
    Closing,   // the lead-out, not done yet
    Completed, // the disc is written (and checked, when asked)
    Failed,    // the writer raised an error
    Stalled,   // the writer is idle without an error and without the end of closing
    Other,     // a report of another operation (erasing)
};

// `currentOperation` is the writer's CurrentOperation() when the report came; `errorRaised`
// whether the writer raised ErrorEx since the write started.
WriteReport readWriteReport(short percent, int currentOperation, bool errorRaised);

} // namespace operations

// Runs a job for the command line and waits for its end in an event loop of its own. The
// signals that end a command (SIGINT for Ctrl+C, SIGTERM, SIGHUP when the terminal goes)
// cancel the job, so it ends through its cancel path and leaves nothing behind.
#pragma once

#include "operations/Job.h"
#include "operations/WorkQueue.h"

namespace cli {

// The number of the signal that cancelled the job, or 0.
int runJob(operations::Job& job, operations::WorkQueue& queue);

} // namespace cli

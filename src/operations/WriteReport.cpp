#include "operations/WriteReport.h"

#include "burn/api/CdWriter.h"

namespace operations {

WriteReport readWriteReport(short percent, int currentOperation, bool errorRaised) {
    if (errorRaised)
        return WriteReport::Failed;
    switch (currentOperation) {
    case CdWriter::OperationWritingTracks:
        return WriteReport::Writing;
    case CdWriter::OperationClosing:
        return percent == 100 ? WriteReport::Completed : WriteReport::Closing;
    case CdWriter::OperationIdle:
        return WriteReport::Stalled;
    default:
        return WriteReport::Other;
    }
}

} // namespace operations

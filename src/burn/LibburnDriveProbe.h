// What the libburn back end asks a grabbed drive: its write speeds and the state of its disc.
// Both run on the drive thread.
#pragma once

#include "burn/LibburnApi.h"
#include "burn/LibburnDrive.h"

#include <utility>
#include <vector>

namespace libburnprobe {

// One pause while the scan or a disc that is not ready yet is waited for.
inline constexpr int ScanStepMs = 100;

// The speed factors the drive accepts, each with the fastest of the drive's own kB/s that
// falls on it; from the speed list, else from the drive's fastest speed alone.
std::vector<std::pair<int, int>> speedTable(LibburnApi& api, burn::burn_drive* d);
// Puts `table` in the drive, the factors in `speeds` too.
void setSpeeds(LibburnDrive& drive, std::vector<std::pair<int, int>> table);
// The disc in the drive, waited for while it is not ready yet.
LibburnDisc readDisc(LibburnApi& api, burn::burn_drive* d);

} // namespace libburnprobe

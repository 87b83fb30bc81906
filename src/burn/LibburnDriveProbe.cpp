#include "burn/LibburnDriveProbe.h"

#include "burn/CdLayout.h"
#include "burn/LibburnMapping.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace burn;

namespace {

// With a pause of 100 ms between tries, a disc gets about ten seconds to become ready.
constexpr int UnreadyTries = 100;

} // namespace

namespace libburnprobe {

std::vector<std::pair<int, int>> speedTable(LibburnApi& api, burn_drive* d) {
    std::map<int, int> byFactor; // the fastest kB/s of each factor
    for (const int kbps : api.driveSpeedList(d))
        if (kbps > 0) {
            const int factor = libburnmap::speedFactorForKbps(kbps);
            // A new factor starts at 0 in the map, so the first speed replaces it. With 7040 and
            // 7056 kB/s, both factor 40, the entry ends as 7056.
            byFactor[factor] = std::max(byFactor[factor], kbps);
        }
    if (byFactor.empty()) {
        const int fastest = api.driveWriteSpeed(d);
        if (fastest > 0)
            byFactor[libburnmap::speedFactorForKbps(fastest)] = fastest;
    }
    // A speed below 88.2 kB/s rounds to factor 0, which is no usable choice. Erasing it here
    // covers the list and the fallback alike.
    byFactor.erase(0);
    return {byFactor.begin(), byFactor.end()};
}

void setSpeeds(LibburnDrive& drive, std::vector<std::pair<int, int>> table) {
    drive.speedKbps = std::move(table);
    drive.speeds.clear();
    for (const auto& [factor, kbps] : drive.speedKbps)
        drive.speeds.push_back(factor);
}

LibburnDisc readDisc(LibburnApi& api, burn_drive* d) {
    LibburnDisc disc;
    burn_disc_status status = api.discStatus(d);
    for (int wait = 0; status == BURN_DISC_UNREADY && wait < UnreadyTries; ++wait) {
        api.pause(ScanStepMs);
        status = api.discStatus(d);
    }
    disc.presence = libburnmap::presenceFor(status);
    // A write that failed or was cancelled in the middle of a track leaves the disc
    // appendable, but with a damaged track that nothing can be written after: a disc the
    // recorder cannot use.
    if (status == BURN_DISC_APPENDABLE && (api.discNextTrackDamaged(d) & 1) != 0)
        disc.presence = 2;
    disc.status = disc.presence == 1 ? libburnmap::statusFor(status) : 3;
    if (disc.presence == 0)
        return disc;
    const int profile = api.discProfile(d);
    disc.mediaType = libburnmap::mediaTypeForProfile(profile);
    disc.erasable = api.discErasable(d) == 1;
    int start = 0;
    int end = 0;
    const bool cd = profile >= 0x08 && profile <= 0x0a;
    if (cd && api.discReadAtip(d) == 1 && api.driveStartEndLba(d, &start, &end) == 1 && start < 0 &&
        end > 0) {
        disc.atipValid = true;
        disc.atipBlocks = end;
        int mi = 0, si = 0, fi = 0, mo = 0, so = 0, fo = 0;
        burn_lba_to_msf(start, &mi, &si, &fi);
        burn_lba_to_msf(end, &mo, &so, &fo);
        if (char* maker = burn_guess_cd_manufacturer(mi, si, fi, mo, so, fo, 0)) {
            disc.manufacturer = QString::fromLocal8Bit(maker);
            std::free(maker);
        }
        disc.dye = libburnmap::dyeFromLeadInFrame(fi, profile == 0x0a);
    }
    const off_t available = api.discAvailableSpace(d);
    disc.availableBlocks = available > 0 ? available / cdlayout::ReportedBlockBytes : 0;
    if (status == BURN_DISC_APPENDABLE && disc.atipValid) {
        disc.usedBlocks = std::max<std::int64_t>(0, end - disc.availableBlocks);
    } else if (status == BURN_DISC_FULL) {
        burn_toc_entry entry{};
        if (api.lastSessionLeadout(d, &entry))
            disc.usedBlocks = (entry.extensions_valid & 1)
                                  ? entry.start_lba
                                  : burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe);
    }
    return disc;
}

} // namespace libburnprobe

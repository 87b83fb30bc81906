#include "burn/LibburnReadBack.h"

#include "burn/CdLayout.h"
#include "burn/LibburnGrab.h"

#include <algorithm>
#include <utility>

namespace {

// The last session as the drive reads it, through burn_read_audio.
class DriveReader : public audioverify::SectorReader {
public:
    DriveReader(LibburnApi& api, burn::burn_drive* drive, int leadout,
                const std::atomic<bool>& cancelled, std::atomic<int>& percent)
        : api_(api), drive_(drive), leadout_(leadout), cancelled_(cancelled), percent_(percent) {}
    std::int64_t endSector() const override { return leadout_; }
    bool read(std::int64_t sector, int count, QByteArray* data) override {
        if (cancelled_)
            return false;
        const bool read = api_.readAudio(drive_, static_cast<int>(sector), count, data) == 1 &&
                          data->size() == qsizetype{count} * cdlayout::SectorBytes;
        if (leadout_ > 0) {
            const int reached = std::min(99, cdlayout::percentOf(sector + count, leadout_));
            percent_ = std::max(percent_.load(), reached);
        }
        return read;
    }

private:
    LibburnApi& api_;
    burn::burn_drive* drive_;
    int leadout_;
    const std::atomic<bool>& cancelled_;
    std::atomic<int>& percent_;
};

} // namespace

LibburnReadBack::LibburnReadBack(LibburnApi& api, QString address, bool keepLocked,
                                 const std::atomic<bool>& cancelled, std::atomic<int>& percent)
    : api_(api), address_(std::move(address)), keepLocked_(keepLocked), cancelled_(cancelled),
      percent_(percent) {}

audioverify::Result LibburnReadBack::verify(const std::vector<audioverify::Track>& expected) {
    audioverify::Result result = compare(expected);
    if (cancelled_) {
        result = {};
        result.text = QStringLiteral("CD niet gecontroleerd: de controle is geannuleerd.");
    }
    return result;
}

audioverify::Result LibburnReadBack::compare(const std::vector<audioverify::Track>& expected) {
    audioverify::Result result;
    LibburnGrab again(api_, address_, keepLocked_);
    if (!again.drive()) {
        result.text =
            QStringLiteral("CD niet gecontroleerd: de schrijver %1 kon niet geopend worden.")
                .arg(address_);
        return result;
    }
    std::vector<int> starts;
    int leadout = 0;
    if (!api_.lastSessionTracks(again.drive(), &starts, &leadout)) {
        result.text = QStringLiteral(
            "CD niet gecontroleerd: de inhoudsopgave van de CD kon niet gelezen worden.");
        return result;
    }
    if (starts.size() != expected.size()) {
        const auto tracks = [](std::size_t count) {
            return count == 1 ? QStringLiteral("1 track") : QStringLiteral("%1 tracks").arg(count);
        };
        result.text =
            QStringLiteral("CD niet gecontroleerd: de laatste sessie van de CD heeft "
                           "%1, geschreven %2 %3.")
                .arg(tracks(starts.size()),
                     expected.size() == 1 ? QStringLiteral("is er") : QStringLiteral("zijn er"))
                .arg(expected.size());
        return result;
    }
    std::vector<audioverify::Track> written = expected;
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i].startSector = starts[i];
    DriveReader reader(api_, again.drive(), leadout, cancelled_, percent_);
    return audioverify::verify(written, reader);
}

#include "markwindows/MarkStores.h"

#include "operations/MarkFolder.h"
#include "result/FailureLog.h"
#include "units/LocalClock.h"

MarkStores::MarkStores(Folders folders, usermarks::MarkStore::Options options, QObject* parent)
    : QObject(parent), folders_(std::move(folders)), options_(options) {}

MarkStores::~MarkStores() = default;

zendarc::Result<usermarks::MarkStore*> MarkStores::current() {
    const QString recordings = folders_.recordings ? folders_.recordings().trimmed() : QString();
    const QString configured = folders_.configured ? folders_.configured() : QString();
    if (recordings.isEmpty())
        return zendarc::failure(QStringLiteral("Er is nog geen opnamemap gekozen, dus ook geen "
                                               "map voor de markeringen."),
                                {});
    if (store_ && recordings == recordings_ && configured == configured_)
        return store_.get();
    const zendarc::Result<QString> folder =
        operations::markFolderFor(configured, recordings, folders_.data);
    if (!folder)
        return folder.failure();
    recordings_ = recordings;
    configured_ = configured;
    const bool replaced = store_ != nullptr;
    store_ = std::make_unique<usermarks::MarkStore>(*folder, options_);
    connect(store_.get(), &usermarks::MarkStore::changed, this, &MarkStores::changed);
    if (replaced)
        Q_EMIT changed();
    return store_.get();
}

QString MarkStores::countText(const QDate& date, int hour) {
    const zendarc::Result<usermarks::MarkStore*> store = current();
    if (!store)
        return {};
    const units::LocalClock clock;
    const units::Instant from = hour < 0 ? clock.dayStart(date) : clock.hourStart(date, hour);
    const units::Instant to =
        hour < 0 ? clock.dayStart(date.addDays(1)) : from + units::NanosPerHour;
    const std::size_t count = (*store)->countIn(from, to);
    if (count == 0)
        return {};
    return count == 1 ? QStringLiteral("1 markering") : QStringLiteral("%1 markeringen").arg(count);
}

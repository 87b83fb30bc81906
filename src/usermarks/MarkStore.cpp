#include "usermarks/MarkStore.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "files/SystemReason.h"
#include "result/FailureLog.h"
#include "usermarks/MarkFile.h"
#include "usermarks/MarkFolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace usermarks {

MarkStore::MarkStore(QString folder, QObject* parent) : MarkStore(std::move(folder), {}, parent) {}

MarkStore::MarkStore(QString folder, Options options, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), scan_(std::make_unique<MarkFolderScan>(folder_)),
      list_(std::make_shared<const MarkList>()) {
    if (options.watch) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
                &MarkStore::rescanInBackground);
    }
    if (options.rescanPeriod.count() > 0) {
        timer_ = new QTimer(this);
        timer_->setInterval(options.rescanPeriod);
        connect(timer_, &QTimer::timeout, this, &MarkStore::rescanInBackground);
        timer_->start();
    }
    if (options.firstReadInBackground)
        rescanInBackground();
    else
        rescan();
}

MarkStore::~MarkStore() {
    // The scan's end is posted to this object, which drops it once it is gone.
    if (worker_.joinable())
        worker_.join();
}

std::shared_ptr<const MarkList> MarkStore::snapshot() const {
    const std::lock_guard lock(mutex_);
    return list_;
}

std::vector<Mark> MarkStore::marksIn(units::Instant from, units::Instant to) const {
    return snapshot()->marksIn(from, to);
}

std::size_t MarkStore::countIn(units::Instant from, units::Instant to) const {
    return snapshot()->countIn(from, to);
}

std::vector<MarkProblem> MarkStore::problems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

void MarkStore::watchFolder() {
    // A folder made after the store started is watched from the first scan that finds it.
    if (watcher_ != nullptr && watcher_->directories().isEmpty() && QDir(folder_).exists())
        watcher_->addPath(folder_);
}

bool MarkStore::scanAndTake(const QString& fileName) {
    const std::lock_guard scanning(scanMutex_);
    MarkFolderScan::Outcome outcome = fileName.isEmpty() ? scan_->scan() : scan_->refresh(fileName);
    if (!outcome.differs)
        return false;
    auto list = std::make_shared<const MarkList>(std::move(outcome.marks));
    const std::lock_guard lock(mutex_);
    list_ = std::move(list);
    problems_ = std::move(outcome.problems);
    return true;
}

void MarkStore::rescan() {
    watchFolder();
    if (scanAndTake())
        Q_EMIT changed();
}

void MarkStore::rescanInBackground() {
    if (scanning_) {
        scanAgain_ = true;
        return;
    }
    watchFolder();
    if (worker_.joinable())
        worker_.join();
    scanning_ = true;
    worker_ = std::thread([this] {
        const bool differs = scanAndTake();
        QMetaObject::invokeMethod(
            this, [this, differs] { backgroundScanEnded(differs); }, Qt::QueuedConnection);
    });
}

void MarkStore::backgroundScanEnded(bool differs) {
    scanning_ = false;
    if (differs)
        Q_EMIT changed();
    if (scanAgain_) {
        scanAgain_ = false;
        rescanInBackground();
    }
}

zendarc::Result<void> MarkStore::put(const Mark& mark) {
    if (!isMarkId(mark.id))
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("De markering heeft geen geldige id."), mark.id),
            zendarc::FailureKind::BadRequest);
    if (!QDir().mkpath(folder_))
        return zendarc::withKind(
            zendarc::failure(
                QStringLiteral("De map voor markeringen %1 kan niet gemaakt worden.").arg(folder_),
                folder_ + QStringLiteral(": cannot be made")),
            zendarc::FailureKind::WriteFailed);
    const std::filesystem::path folder = FileNames::toPath(folder_);
    // What a killed writer left is swept once: listing a large shared folder at every write
    // would cost what reading only the written file saves.
    if (!swept_) {
        ReplacingFile::sweepAbandoned(folder);
        swept_ = true;
    }
    ReplacingFile file(folder / FileNames::toPath(markFileName(mark.id)));
    if (!file.open() || !file.write(markFileBytes(mark)) || !file.commit())
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("De markering kon niet bewaard worden in %1: %2")
                                 .arg(folder_, file.error()),
                             FileNames::fromPath(file.target()) + QStringLiteral(": ") +
                                 file.systemError()),
            zendarc::FailureKind::WriteFailed);
    // Only the written file is read again: listing a large folder on a network share is
    // left to the rescans.
    watchFolder();
    if (scanAndTake(markFileName(mark.id)))
        Q_EMIT changed();
    return {};
}

zendarc::Result<void> MarkStore::remove(const QString& id) {
    if (!isMarkId(id))
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("Er is geen markering met id %1.").arg(id), id),
            zendarc::FailureKind::BadRequest);
    const QString path = folder_ + u'/' + markFileName(id);
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("De markering %1 kon niet verwijderd worden: %2")
                                 .arg(id, systemReasonText(errno)),
                             path + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(std::strerror(errno))),
            zendarc::FailureKind::WriteFailed);
    if (scanAndTake(markFileName(id)))
        Q_EMIT changed();
    return {};
}

} // namespace usermarks

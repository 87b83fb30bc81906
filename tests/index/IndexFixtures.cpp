#include "index/IndexFixtures.h"

#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

IndexFixtures::IndexFixtures() {
    QDir(dir_.path()).mkdir(QStringLiteral("opnames"));
}

QString IndexFixtures::path(const QString& name) const {
    return QDir(folder()).filePath(name);
}

QString IndexFixtures::make(const QString& name, double seconds, const QString& signal) const {
    const QString target = path(name);
    QStringList options{QStringLiteral("-c:a")};
    if (name.endsWith(QStringLiteral(".mp3")))
        options << QStringLiteral("libmp3lame") << QStringLiteral("-b:a") << QStringLiteral("32k");
    else
        options << QStringLiteral("pcm_s16le") << QStringLiteral("-f") << QStringLiteral("wav");
    // A comma inside the expression would end the filter's option in the filter graph.
    QString expression = signal;
    // For example, gt(t,5) becomes gt(t\,5).
    expression.replace(QLatin1Char(','), QStringLiteral("\\,"));
    if (!AudioFixtures::encode(target, 8000, {expression}, seconds, options))
        return {};
    return target;
}

QString IndexFixtures::write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

bool IndexFixtures::touch(const QString& path, int seconds) {
    QFile file(path);
    // ReadWrite gives setFileTime the open file it needs without truncating, so the size stays the
    // same.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified().addSecs(seconds);
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QString IndexFixtures::name(const QDate& date, int hour, const QString& rest) {
    return recordings::hourPrefix({date, hour}) + rest;
}

IndexOptions IndexFixtures::options() {
    IndexOptions options;
    options.threads = 1;
    options.settleSeconds = 0;
    options.rescanSeconds = 1;
    return options;
}

IndexUpdater::Listener UpdaterLog::listener() {
    IndexUpdater::Listener listener;
    listener.scanned = [this](bool isReachable, const std::vector<IndexEntry>& entries,
                              const QStringList&) {
        ++passesRead;
        reachable = isReachable;
        current = entries;
    };
    listener.indexed = [this](const IndexEntry& entry) { indexed.append(entry.fileName); };
    listener.problem = [this](int kind, const zendarc::Failure& failure) {
        kinds.append(kind);
        problems.append(QString::fromStdString(failure.message));
        details.append(QString::fromStdString(failure.detail));
    };
    return listener;
}

#include "index/IndexStore.h"

#include "index/Checksum.h"
#include "index/LoudnessRecord.h"
#include "recordings/RecordingName.h"
#include "result/FailureLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

namespace {

constexpr int ApplicationId = 0x5a444958; // "ZDIX"
// 2: the stamp holds the change time and the file's identity. A cache of an older version
// is emptied and filled again; its entries cannot vouch for files by the new stamp.
// 3: the loudness of every recording; an older cache is filled again to measure it.
// 4: each recording's fingerprint beside its peaks, so every recording is read again.
constexpr int SchemaVersion = 4;

// SQLite's primary result codes, only those that fail treats in a way of their own.
enum SqliteCode { Corrupt = 11, Full = 13, NotADatabase = 26, ReadOnly = 8, CantOpen = 14 };

int sqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, Corrupt.
    if (ok)
        return code & 0xff;
    // Qt gives no code for a failed commit; SQLite's own texts for its codes tell them apart.
    const QString text = error.databaseText();
    const std::pair<const char*, int> texts[] = {
        {"database or disk is full", Full},
        {"database disk image is malformed", Corrupt},
        {"file is not a database", NotADatabase},
        {"attempt to write a readonly database", ReadOnly},
        {"unable to open database file", CantOpen},
    };
    for (const auto& [known, knownCode] : texts)
        if (text.contains(QLatin1String(known)))
            return knownCode;
    // Matches none of the codes, so fail reports it as Problem::Failed with the database's own
    // text.
    return -1;
}

QString connectionName() {
    // Qt registers connections by name for the whole process, so two stores with one name would
    // take over each other's connection. The counter is atomic because stores may be made in
    // different threads.
    static std::atomic<int> next{0};
    return QStringLiteral("zendarc-index-%1").arg(next++);
}

qint64 asColumn(std::uint64_t sum) {
    // SQLite integers are signed 64-bit, so sums from 2^63 up are stored as negative numbers. The
    // bits stay the same; compare a sum with a column only after this conversion.
    return static_cast<qint64>(sum);
}

QByteArray quietBytes(const QuietRuns::Table& table) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    for (const std::uint16_t seconds : table)
        stream << seconds;
    return bytes;
}

std::optional<QuietRuns::Table> quietTable(const QByteArray& bytes) {
    // quietBytes writes two bytes per level and no length, so any other size cannot be a full
    // table.
    if (bytes.size() != QuietRuns::LevelCount * 2)
        return std::nullopt;
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    QuietRuns::Table table{};
    for (std::uint16_t& seconds : table)
        stream >> seconds;
    return table;
}

// Every field of a record in one fixed byte form, for its checksum.
QByteArray recordBytes(const IndexEntry& entry) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << entry.fileName << qint64(entry.stamp.size) << qint64(entry.stamp.modifiedMs)
           << qint64(entry.stamp.changedNs) << quint64(entry.stamp.inode)
           << quint64(entry.stamp.device) << entry.openable << entry.gapInside
           << qint64(entry.frames) << qint32(entry.sampleRate) << qint32(entry.channels)
           << entry.format << quietBytes(entry.quietRuns);
    return bytes;
}

std::uint64_t peaksSum(const QString& name, const FileStamp& stamp, const QByteArray& data) {
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    stream << name << qint64(stamp.size) << qint64(stamp.modifiedMs) << qint64(stamp.changedNs)
           << quint64(stamp.inode) << quint64(stamp.device);
    return checksumOf(data, checksumOf(key));
}

// The stamp in the five columns from first on: size, modified, changed, inode, device.
FileStamp stampIn(const QSqlQuery& query, int first) {
    return {query.value(first).toLongLong(), query.value(first + 1).toLongLong(),
            query.value(first + 2).toLongLong(),
            static_cast<std::uint64_t>(query.value(first + 3).toLongLong()),
            static_cast<std::uint64_t>(query.value(first + 4).toLongLong())};
}

} // namespace

// Only works out the names; the disk is not touched until open or openForReading.
IndexStore::IndexStore(const QString& cacheFolder, const QString& recordingsFolder)
    : cacheFolder_(cacheFolder), recordingsFolder_(recordingsFolder),
      databasePath_(QDir(cacheFolder).filePath(databaseFileName(recordingsFolder))),
      connection_(connectionName()) {}

IndexStore::~IndexStore() {
    closeConnection();
}

QString IndexStore::databaseFileName(const QString& recordingsFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(recordingsFolder.toUtf8(), QCryptographicHash::Sha1).toHex();
    // 16 hex digits are 64 bits of the hash. Should two folders still share a name, isOurs tells
    // them apart by the full path in the meta table.
    return QStringLiteral("index-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".sqlite");
}

void IndexStore::setProblem(Problem problem, const QString& text, const QString& detail) {
    problem_ = problem;
    problemReport_ = zendarc::failure(text, detail);
}

bool IndexStore::open() {
    problem_ = Problem::None;
    problemReport_ = {};
    if (!QDir().mkpath(cacheFolder_) || !QFileInfo(cacheFolder_).isDir()) {
        setProblem(Problem::Unwritable,
                   QStringLiteral("De map voor de index (%1) kan niet worden gemaakt.")
                       .arg(QDir::toNativeSeparators(cacheFolder_)),
                   cacheFolder_ + (QFileInfo::exists(cacheFolder_)
                                       ? QStringLiteral(": there is a file of that name")
                                       : QStringLiteral(": the folder cannot be made")));
        return false;
    }
    if (!openConnection())
        return false;
    int applicationId = -1;
    int version = -1;
    if (isOurs(applicationId, version)) {
        open_ = true;
        return true;
    }
    if (problem_ != Problem::None)
        return false;
    if (applicationId == ApplicationId && version > 0 && version < SchemaVersion)
        return rebuildTables();
    // A new or empty file gets the tables; anything else in it is not ours and goes.
    if (applicationId == 0 && version == 0 &&
        QSqlDatabase::database(connection_, false).tables().isEmpty())
        return createSchema();
    return replaceDatabase();
}

bool IndexStore::openForReading() {
    problem_ = Problem::None;
    // A missing file is checked first so that it returns false without a problem; opening it
    // read-only would fail and be reported as Unwritable.
    if (!QFileInfo::exists(databasePath_) || !openConnection(true))
        return false;
    int applicationId = -1;
    int version = -1;
    open_ = isOurs(applicationId, version);
    if (!open_)
        closeConnection();
    return open_;
}

// Whether the open database is this program's, of this version, for this recordings folder.
// A file that SQLite cannot read as a database counts as not ours; other failures set the
// problem.
bool IndexStore::isOurs(int& applicationId, int& version) {
    QSqlError error;
    {
        // Out of scope before fail() may remove the connection.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA application_id")) && query.next())
            applicationId = query.value(0).toInt();
        if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
            version = query.value(0).toInt();
        if (applicationId != -1 && version != -1)
            return applicationId == ApplicationId && version == SchemaVersion &&
                   query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'folder'")) &&
                   query.next() && query.value(0).toString() == recordingsFolder_;
        error = query.lastError();
    }
    const int code = sqliteCode(error);
    if (code != Corrupt && code != NotADatabase && !readOnly_)
        fail(error);
    applicationId = -2;
    return false;
}

bool IndexStore::openConnection(bool readOnly) {
    readOnly_ = readOnly;
    std::optional<QSqlError> refused;
    {
        // Out of scope before a failed connection is removed, which Qt warns of otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(databasePath_);
        db.setConnectOptions(readOnly
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            refused = db.lastError();
        } else if (!readOnly) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    }
    if (refused) {
        closeConnection();
        return fail(*refused);
    }
    return true;
}

void IndexStore::closeConnection() {
    open_ = false;
    // Makes a second call harmless, as when the destructor follows a fail that already closed.
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        // The handle must be gone before removeDatabase, which otherwise warns that the connection
        // is still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool IndexStore::replaceDatabase() {
    closeConnection();
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(databasePath_ + suffix);
    if (QFileInfo::exists(databasePath_)) {
        setProblem(Problem::Unwritable,
                   QStringLiteral("De index (%1) is beschadigd en kan niet worden vervangen.")
                       .arg(QDir::toNativeSeparators(databasePath_)),
                   databasePath_ + QStringLiteral(": damaged, and it cannot be removed"));
        return false;
    }
    if (!openConnection() || !createSchema())
        return false;
    setProblem(Problem::Replaced,
               QStringLiteral("De index (%1) was beschadigd of van een ander programma en "
                              "wordt opnieuw opgebouwd.")
                   .arg(QDir::toNativeSeparators(databasePath_)),
               databasePath_ + QStringLiteral(": damaged, or not this program's index of ") +
                   recordingsFolder_ + QStringLiteral(" in this version; made anew"));
    return true;
}

bool IndexStore::rebuildTables() {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    for (const QString& table :
         {QStringLiteral("recordings"), QStringLiteral("peaks"), QStringLiteral("fingerprints"),
          QStringLiteral("meta"), QStringLiteral("loudness")})
        if (!query.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)))
            return fail(query.lastError());
    return createSchema();
}

bool IndexStore::createSchema() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const QString statements[] = {
        QStringLiteral("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT)"),
        QStringLiteral("CREATE TABLE recordings(name TEXT PRIMARY KEY, size INTEGER, "
                       "modified INTEGER, changed INTEGER, inode INTEGER, device INTEGER, "
                       "openable INTEGER, gap INTEGER, frames INTEGER, "
                       "rate INTEGER, channels INTEGER, format TEXT, quiet BLOB, sum INTEGER)"),
        QStringLiteral("CREATE TABLE peaks(name TEXT PRIMARY KEY, data BLOB, sum INTEGER)"),
        QStringLiteral("CREATE TABLE loudness(name TEXT PRIMARY KEY, data BLOB, sum INTEGER)"),
        QStringLiteral("CREATE TABLE fingerprints(name TEXT PRIMARY KEY, data BLOB, sum INTEGER)"),
        QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId),
        QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion),
    };
    db.transaction();
    for (const QString& statement : statements)
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            db.rollback();
            return fail(error);
        }
    query.prepare(QStringLiteral("INSERT INTO meta(key, value) VALUES('folder', ?)"));
    query.addBindValue(recordingsFolder_);
    if (!query.exec() || !db.commit()) {
        const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
        db.rollback();
        return fail(error);
    }
    open_ = true;
    return true;
}

bool IndexStore::fail(const QSqlError& error) {
    const int code = sqliteCode(error);

    const QString where = QDir::toNativeSeparators(databasePath_);
    const QString sqliteWords = databasePath_ + QStringLiteral(": ") + error.text() +
                                QStringLiteral(" (SQLite code ") + error.nativeErrorCode() + u')';
    if (code == Full) {
        setProblem(
            Problem::DiskFull,
            QStringLiteral("De schijf met de index (%1) is vol; de index wordt niet bijgewerkt.")
                .arg(where),
            sqliteWords);
    } else if (code == ReadOnly || code == CantOpen) {
        setProblem(Problem::Unwritable,
                   QStringLiteral("De index (%1) kan niet worden geschreven.").arg(where),
                   sqliteWords);
    } else if (code == Corrupt || code == NotADatabase) {
        // Damage found while in use: start afresh; the entries are built again.
        return replaceDatabase();
    } else {
        setProblem(
            Problem::Failed,
            QStringLiteral("De index (%1) werkt niet: %2")
                .arg(where, error.databaseText().isEmpty() ? error.text() : error.databaseText()),
            sqliteWords);
    }
    if (problem_ == Problem::Unwritable || problem_ == Problem::Failed)
        closeConnection();
    return false;
}

std::vector<IndexEntry> IndexStore::loadEntries() {
    std::vector<IndexEntry> entries;
    if (!open_)
        return entries;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name, size, modified, changed, inode, device, "
                                   "openable, gap, frames, rate, channels, format, quiet, sum "
                                   "FROM recordings"))) {
        fail(query.lastError());
        return entries;
    }
    QStringList damaged;
    QSet<QString> formats; // a folder holds few formats; the entries share their text
    while (query.next()) {
        IndexEntry entry;
        entry.fileName = query.value(0).toString();
        entry.stamp = stampIn(query, 1);
        entry.openable = query.value(6).toBool();
        entry.gapInside = query.value(7).toBool();
        entry.frames = query.value(8).toLongLong();
        entry.sampleRate = query.value(9).toInt();
        entry.channels = query.value(10).toInt();
        entry.format = query.value(11).toString();
        const auto quiet = quietTable(query.value(12).toByteArray());
        const auto named = recordings::parse(entry.fileName);
        if (quiet)
            entry.quietRuns = *quiet;
        if (!quiet || !named ||
            asColumn(checksumOf(recordBytes(entry))) != query.value(13).toLongLong()) {
            damaged.append(entry.fileName);
            continue;
        }
        entry.hour = named->recordingHour();
        entry.format = *formats.insert(entry.format);
        entries.push_back(std::move(entry));
    }
    if (query.lastError().isValid()) {
        fail(query.lastError());
        return {};
    }
    for (const QString& name : damaged)
        remove(name);
    return entries;
}

bool IndexStore::put(const IndexEntry& entry, const std::optional<IndexedPeaks>& peaks,
                     const QByteArray& fingerprint) {
    if (!open_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    if (!db.transaction())
        return fail(db.lastError());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO recordings(name, size, modified, "
                                 "changed, inode, device, openable, gap, frames, rate, channels, "
                                 "format, quiet, sum) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(entry.fileName);
    query.addBindValue(qint64(entry.stamp.size));
    query.addBindValue(qint64(entry.stamp.modifiedMs));
    query.addBindValue(qint64(entry.stamp.changedNs));
    // SQLite keeps 64-bit signed integers; the bits of the unsigned numbers go in as they are.
    query.addBindValue(qint64(entry.stamp.inode));
    query.addBindValue(qint64(entry.stamp.device));
    query.addBindValue(entry.openable);
    query.addBindValue(entry.gapInside);
    query.addBindValue(qint64(entry.frames));
    query.addBindValue(entry.sampleRate);
    query.addBindValue(entry.channels);
    query.addBindValue(entry.format);
    query.addBindValue(quietBytes(entry.quietRuns));
    query.addBindValue(asColumn(checksumOf(recordBytes(entry))));
    bool ok = query.exec();
    QSqlError error = query.lastError();
    if (ok) {
        QSqlQuery peaksQuery(db);
        if (peaks) {
            const QByteArray data = peaks->serialize();
            peaksQuery.prepare(
                QStringLiteral("INSERT OR REPLACE INTO peaks(name, data, sum) VALUES(?, ?, ?)"));
            peaksQuery.addBindValue(entry.fileName);
            peaksQuery.addBindValue(data);
            peaksQuery.addBindValue(asColumn(peaksSum(entry.fileName, entry.stamp, data)));
        } else {
            peaksQuery.prepare(QStringLiteral("DELETE FROM peaks WHERE name = ?"));
            peaksQuery.addBindValue(entry.fileName);
        }
        ok = peaksQuery.exec();
        error = peaksQuery.lastError();
    }
    if (ok) {
        QSqlQuery printQuery(db);
        if (!fingerprint.isEmpty()) {
            printQuery.prepare(QStringLiteral(
                "INSERT OR REPLACE INTO fingerprints(name, data, sum) VALUES(?, ?, ?)"));
            printQuery.addBindValue(entry.fileName);
            printQuery.addBindValue(fingerprint);
            printQuery.addBindValue(asColumn(peaksSum(entry.fileName, entry.stamp, fingerprint)));
        } else {
            printQuery.prepare(QStringLiteral("DELETE FROM fingerprints WHERE name = ?"));
            printQuery.addBindValue(entry.fileName);
        }
        ok = printQuery.exec();
        error = printQuery.lastError();
    }
    if (!ok || !db.commit()) {
        if (ok)
            error = db.lastError();
        db.rollback();
        return fail(error);
    }
    return true;
}

bool IndexStore::remove(const QString& fileName) {
    if (!open_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    db.transaction();
    for (const QString& table : {QStringLiteral("recordings"), QStringLiteral("peaks"),
                                 QStringLiteral("loudness"), QStringLiteral("fingerprints")}) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(table));
        query.addBindValue(fileName);
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            db.rollback();
            return fail(error);
        }
    }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}

std::optional<IndexedPeaks> IndexStore::peaks(const QString& fileName, const FileStamp& stamp) {
    if (!open_)
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT r.size, r.modified, r.changed, r.inode, r.device, "
                                 "p.data, p.sum FROM recordings r JOIN peaks p ON p.name = r.name "
                                 "WHERE r.name = ?"));
    query.addBindValue(fileName);
    if (!query.exec()) {
        fail(query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    if (stampIn(query, 0) != stamp)
        return std::nullopt;
    const QByteArray data = query.value(5).toByteArray();
    std::optional<IndexedPeaks> peaks;
    if (asColumn(peaksSum(fileName, stamp, data)) == query.value(6).toLongLong())
        peaks = IndexedPeaks::deserialize(data);
    if (!peaks) {
        query.finish();
        remove(fileName);
    }
    return peaks;
}

bool IndexStore::putLoudness(const IndexEntry& entry, const loudness::RecordingLoudness& loudness) {
    if (!open_)
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const QByteArray data = LoudnessRecord::bytesOf(loudness);
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO loudness(name, data, sum) VALUES(?, ?, ?)"));
    query.addBindValue(entry.fileName);
    query.addBindValue(data);
    query.addBindValue(asColumn(peaksSum(entry.fileName, entry.stamp, data)));
    return query.exec() || fail(query.lastError());
}

std::optional<loudness::RecordingLoudness> IndexStore::loudness(const QString& fileName,
                                                                const FileStamp& stamp) {
    const std::optional<QByteArray> data =
        checkedRecord(QStringLiteral("loudness"), fileName, stamp);
    if (!data)
        return std::nullopt;
    std::optional<loudness::RecordingLoudness> loudness = LoudnessRecord::fromBytes(*data);
    if (!loudness && !readOnly_)
        remove(fileName);
    return loudness;
}

std::optional<QByteArray> IndexStore::fingerprint(const QString& fileName, const FileStamp& stamp) {
    return checkedRecord(QStringLiteral("fingerprints"), fileName, stamp);
}

std::optional<QByteArray> IndexStore::checkedRecord(const QString& table, const QString& fileName,
                                                    const FileStamp& stamp) {
    if (!open_)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("SELECT r.size, r.modified, r.changed, r.inode, r.device, "
                                 "t.data, t.sum FROM recordings r JOIN %1 t "
                                 "ON t.name = r.name WHERE r.name = ?")
                      .arg(table));
    query.addBindValue(fileName);
    if (!query.exec()) {
        fail(query.lastError());
        return std::nullopt;
    }
    if (!query.next() || stampIn(query, 0) != stamp)
        return std::nullopt;
    QByteArray data = query.value(5).toByteArray();
    if (asColumn(peaksSum(fileName, stamp, data)) == query.value(6).toLongLong())
        return data;
    if (!readOnly_) {
        query.finish();
        remove(fileName);
    }
    return std::nullopt;
}

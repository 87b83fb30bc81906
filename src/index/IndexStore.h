// The index's cache on disk: one SQLite database per recordings folder, in the cache folder.
// Every record carries a checksum; a record that does not match it, a database of another
// program or version, or a damaged database file is thrown away and built again, never
// trusted. A connection belongs to the thread that opened the store.
#pragma once

#include "index/IndexEntry.h"
#include "index/IndexedPeaks.h"

#include <QString>
#include <optional>
#include <vector>

class IndexStore {
public:
    enum class Problem {
        None,
        Unwritable, // the cache folder cannot be made or written
        DiskFull,
        Replaced, // a damaged or foreign database was thrown away and started afresh
        Failed,   // anything else SQLite refused
    };

    // cacheFolder: where the databases live; the file's name comes from the recordings folder.
    IndexStore(const QString& cacheFolder, const QString& recordingsFolder);
    ~IndexStore();
    IndexStore(const IndexStore&) = delete;
    IndexStore& operator=(const IndexStore&) = delete;

    // Opens or creates the database. False when there is none to use; problem() says why.
    bool open();
    // Opens an existing database of ours without changing it, for reading peaks beside the
    // thread that writes; false when there is none that checks out.
    bool openForReading();
    bool isOpen() const { return m_open; }
    QString databasePath() const { return m_databasePath; }

    // Entries whose record checks out; records that do not are deleted on the way.
    std::vector<IndexEntry> loadEntries();

    bool put(const IndexEntry& entry, const std::optional<IndexedPeaks>& peaks);
    bool remove(const QString& fileName);

    // The stored peaks of the file at that stamp; nothing when none are stored for exactly
    // that version or the record is damaged (which is then deleted).
    std::optional<IndexedPeaks> peaks(const QString& fileName, const FileStamp& stamp);

    // The last problem met, and a Dutch sentence on it for the user.
    Problem problem() const { return m_problem; }
    QString problemText() const { return m_problemText; }

    static QString databaseFileName(const QString& recordingsFolder);

private:
    bool createSchema();
    bool openConnection(bool readOnly = false);
    bool isOurs(int& applicationId, int& version);
    void closeConnection();
    bool replaceDatabase();
    bool fail(const class QSqlError& error);

    QString m_cacheFolder;
    QString m_recordingsFolder;
    QString m_databasePath;
    QString m_connection;
    bool m_open = false;
    bool m_readOnly = false;
    Problem m_problem = Problem::None;
    QString m_problemText;
};

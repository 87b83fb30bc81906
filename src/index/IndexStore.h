// The index's cache on disk: one SQLite database per recordings folder, in the cache folder.
// Every record carries a checksum; a record that does not match it, a database of another
// program, or a damaged database file is thrown away and built again, never trusted; one of
// an older version of this program is emptied and filled again without a word. A connection
// belongs to the thread that opened the store.
#pragma once

#include "index/IndexEntry.h"
#include "index/IndexedPeaks.h"
#include "loudness/RecordingLoudness.h"
#include "result/Result.h"

#include <QByteArray>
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
    bool isOpen() const { return open_; }
    QString databasePath() const { return databasePath_; }

    // Entries whose record checks out; records that do not are deleted on the way.
    std::vector<IndexEntry> loadEntries();

    // fingerprint: the stored form of the recording's fingerprint; empty for none.
    bool put(const IndexEntry& entry, const std::optional<IndexedPeaks>& peaks,
             const QByteArray& fingerprint = {});
    bool remove(const QString& fileName);

    // The stored peaks of the file at that stamp; nothing when none are stored for exactly
    // that version or the record is damaged (which is then deleted).
    std::optional<IndexedPeaks> peaks(const QString& fileName, const FileStamp& stamp);
    // The stored fingerprint of the file at that stamp, as peaks() answers.
    std::optional<QByteArray> fingerprint(const QString& fileName, const FileStamp& stamp);

    // The loudness of the recording put() has just stored, and its reading back, on the same
    // terms as the peaks.
    bool putLoudness(const IndexEntry& entry, const loudness::RecordingLoudness& loudness);
    std::optional<loudness::RecordingLoudness> loudness(const QString& fileName,
                                                        const FileStamp& stamp);

    // The last problem met, and its report: a Dutch sentence for the user, and the database
    // file with SQLite's own words for the log. A replaced database is reported too, though
    // the store then works.
    Problem problem() const { return problem_; }
    const zendarc::Failure& problemReport() const { return problemReport_; }

    static QString databaseFileName(const QString& recordingsFolder);

private:
    bool createSchema();
    // Empties a cache of an older version of ours and gives it this version's tables.
    bool rebuildTables();
    bool openConnection(bool readOnly = false);
    // The data of the file's record in table (loudness, fingerprints) when it is of exactly
    // that version and checks out; a record that does not check out is deleted.
    std::optional<QByteArray> checkedRecord(const QString& table, const QString& fileName,
                                            const FileStamp& stamp);
    bool isOurs(int& applicationId, int& version);
    void closeConnection();
    bool replaceDatabase();
    bool fail(const class QSqlError& error);
    void setProblem(Problem problem, const QString& text, const QString& detail);

    QString cacheFolder_;
    QString recordingsFolder_;
    QString databasePath_;
    QString connection_;
    bool open_ = false;
    bool readOnly_ = false;
    Problem problem_ = Problem::None;
    zendarc::Failure problemReport_;
};

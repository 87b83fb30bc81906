// Reads and writes one key of an INI file and keeps the rest of the file byte for byte:
// other sections and keys, comments, blank lines, line endings, a UTF-8
// byte-order mark and text in Latin-1. Section and key names compare without regard to case.
//
// Lines end in CR LF, LF or a lone CR, alike; new lines get the file's own ending.
//
// Reading: the key's last occurrence in the section wins (the section may appear more than
// once). Spaces around the value are not part of it; a value written between double quotes
// reads without them. Each line is read as UTF-8 when it is valid UTF-8, else as Latin-1.
//
// Writing replaces the value of that last occurrence; a missing key is added at the end of
// its section, a missing section at the end of the file. The value is stored as given: it is
// quoted only when spaces at its ends or quotes around it would otherwise be lost. The new
// text is encoded as the file is (Latin-1 in a Latin-1 file when the value allows it).
#pragma once

#include "result/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IniFile {
public:
    void setFile(const QString& path) { filePath_ = path; }
    QString file() const { return filePath_; }
    void setSection(const QString& section) { section_ = section; }
    void setKey(const QString& key) { key_ = key; }

    // The value, or nothing when the file, the section or the key is missing or unreadable.
    std::optional<QString> read() const;
    // Empty when there is no value.
    QString value() const { return read().value_or(QString()); }
    // The value as read() finds it, in the content of a file read once for several keys.
    std::optional<QString> valueIn(const QByteArray& content) const;

    // Fails when the file cannot be written, with the reason in Dutch as the part of a
    // sentence ("de schijf is vol") and the file and the system's words as the detail; the
    // file is then left as it was.
    zendarc::Result<void> write(const QString& value);

    // The file content with the value replaced; exposed for tests of the byte layout.
    QByteArray withValue(const QByteArray& original, const QString& value) const;

private:
    QString filePath_;
    QString section_;
    QString key_;
};

// One mark as one small file: UTF-8 JSON with a format name, a version, the mark's fields
// (times as UTC with nanoseconds, "2026-12-17T07:15:00.000000000Z") and a SHA-256 of the rest,
// so a truncated, edited or damaged file is told from a mark. Reading is strict: a missing,
// extra or mistyped field, a time that does not exist, an end before the start or an id that
// is not the file's own name refuses the file with the reason.
#pragma once

#include "result/Result.h"
#include "usermarks/Mark.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace usermarks {

// The version this program writes and reads; a file of a later one is refused by name.
inline constexpr int MarkFileVersion = 1;
// Larger files are not read at all: no mark is that long.
inline constexpr qint64 MaximumMarkFileBytes = 4 * 1024 * 1024;

// A new id, unique across workstations (a random UUID).
QString newMarkId();
// Whether an id has the form newMarkId() gives, so it names a file of the folder safely.
bool isMarkId(const QString& id);

// "<id>.mark.json".
QString markFileName(const QString& id);
// The id in a mark file's name; empty for any other name (hidden files included).
QString idOfMarkFileName(const QString& fileName);

QByteArray markFileBytes(const Mark& mark);
// The SHA-256 (hexadecimal) a mark file holds of its other fields.
QByteArray markFileDigest(const QJsonObject& fields);
// fileName is the file's own name, which must hold the mark's id.
zendarc::Result<Mark> markFromBytes(const QByteArray& bytes, const QString& fileName);

} // namespace usermarks

// A mark's file: every field comes back exactly as written (nanoseconds, any text), and a
// file that is not whole and untouched is refused with its reason, one fault per row.
#include "usermarks/MarkFile.h"

#include "units/Calendar.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using usermarks::Mark;

namespace {

Mark sample() {
    Mark mark;
    mark.id = usermarks::newMarkId();
    mark.from = *units::utcInstant({2026, 12, 17, 7, 59, 58, 123}) + 456'789;
    mark.to = *units::utcInstant({2026, 12, 17, 8, 0, 30, 0}) + 1;
    mark.note = QStringLiteral("Interview \"burgemeester\" — ½ uur; \\ café");
    mark.author = QStringLiteral("anna");
    mark.created = *units::utcInstant({2026, 12, 17, 9, 0, 0, 0});
    mark.changed = *units::utcInstant({2026, 12, 18, 10, 30, 0, 5});
    return mark;
}

QJsonObject objectOf(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

// The file with one field changed and its checksum made to fit again, so that the check
// behind the checksum is the one that must refuse it.
QByteArray resealed(const QByteArray& bytes, const QString& key, const QJsonValue& value) {
    QJsonObject object = objectOf(bytes);
    object.remove(QStringLiteral("sha256"));
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    const QByteArray digest = usermarks::markFileDigest(object);
    object.insert(QStringLiteral("sha256"), QString::fromLatin1(digest));
    return QJsonDocument(object).toJson();
}

} // namespace

TEST(MarkFile, KeepsEveryFieldExactly) {
    for (Mark mark :
         {sample(), [] {
              Mark moment = sample();
              moment.to = moment.from;
              moment.from = moment.to = *units::utcInstant({1969, 12, 31, 23, 59, 59, 999});
              moment.note.clear();
              return moment;
          }()}) {
        const QByteArray bytes = usermarks::markFileBytes(mark);
        const auto read = usermarks::markFromBytes(bytes, usermarks::markFileName(mark.id));
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(*read, mark);
        // The sum is of the fields, not of how a JSON writer laid them out.
        const QByteArray compact = QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact);
        ASSERT_NE(compact, bytes);
        const auto relaid = usermarks::markFromBytes(compact, usermarks::markFileName(mark.id));
        ASSERT_TRUE(relaid) << relaid.message();
        EXPECT_EQ(*relaid, mark);
    }
}

TEST(MarkFile, IdsAreUniqueAndNameTheirFile) {
    const QString first = usermarks::newMarkId();
    EXPECT_NE(first, usermarks::newMarkId());
    EXPECT_TRUE(usermarks::isMarkId(first));
    EXPECT_EQ(usermarks::idOfMarkFileName(usermarks::markFileName(first)), first);
    for (const char* name : {".zendarc-abcdefgh.part", "notities.txt", "../x.mark.json",
                             "0403202608.wav", "ABC.mark.json"})
        EXPECT_TRUE(usermarks::idOfMarkFileName(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST(MarkFile, RefusesEveryFileThatIsNotAWholeUntouchedMark) {
    const Mark mark = sample();
    const QString name = usermarks::markFileName(mark.id);
    const QByteArray good = usermarks::markFileBytes(mark);
    QByteArray editedNote = good;
    editedNote.replace("anna", "joop");
    const struct {
        const char* fault;
        QByteArray bytes;
        QString fileName;
        const char* reason; // a part of the message
    } rows[] = {
        {"empty", QByteArray(), name, "leeg"},
        {"cut off halfway", good.left(good.size() / 2), name, "geen markering"},
        {"not JSON", QByteArray("[Marks]\nnote=x\n"), name, "geen markering"},
        {"another format", resealed(good, QStringLiteral("format"), QStringLiteral("iets")), name,
         "geen markering van Zendarc"},
        {"a later version", resealed(good, QStringLiteral("version"), 2), name, "nieuwere versie"},
        {"edited by hand", editedNote, name, "controlesom"},
        {"a field missing", resealed(good, QStringLiteral("author"), QJsonValue::Undefined), name,
         "ontbreekt"},
        {"a field added", resealed(good, QStringLiteral("kleur"), QStringLiteral("rood")), name,
         "onbekend veld"},
        {"a number for a text", resealed(good, QStringLiteral("note"), 5), name, "geen tekst"},
        {"a day that does not exist",
         resealed(good, QStringLiteral("from"), QStringLiteral("2026-02-30T08:00:00.000000000Z")),
         name, "geen tijd"},
        {"a time without its nanoseconds",
         resealed(good, QStringLiteral("to"), QStringLiteral("2026-12-17T08:00:30Z")), name,
         "geen tijd"},
        {"an end before its start",
         resealed(good, QStringLiteral("to"), QStringLiteral("2026-12-17T07:00:00.000000000Z")),
         name, "voor het begin"},
        {"another mark's file name", good, usermarks::markFileName(usermarks::newMarkId()),
         "bestandsnaam"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        const auto read = usermarks::markFromBytes(row.bytes, row.fileName);
        ASSERT_FALSE(read);
        EXPECT_TRUE(QString::fromStdString(read.message()).contains(QString::fromUtf8(row.reason)))
            << read.message();
    }
}

#include "usermarks/MarkFile.h"

#include "result/FailureLog.h"
#include "units/Calendar.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <optional>

namespace usermarks {

namespace {

const QString FormatName = QStringLiteral("zendarc-mark");
const QString FileSuffix = QStringLiteral(".mark.json");

namespace key {
const QString Format = QStringLiteral("format");
const QString Version = QStringLiteral("version");
const QString Id = QStringLiteral("id");
const QString From = QStringLiteral("from");
const QString To = QStringLiteral("to");
const QString Note = QStringLiteral("note");
const QString Author = QStringLiteral("author");
const QString Created = QStringLiteral("created");
const QString Changed = QStringLiteral("changed");
const QString Sha256 = QStringLiteral("sha256");
} // namespace key

const QStringList& contentKeys() {
    static const QStringList keys{key::Format, key::Version, key::Id,      key::From,   key::To,
                                  key::Note,   key::Author,  key::Created, key::Changed};
    return keys;
}

// Nanoseconds as UTC text with all nine digits, so the file holds the instant exactly.
QString instantText(units::Instant instant) {
    std::int64_t seconds = instant / units::NanosPerSecond;
    std::int64_t nanos = instant % units::NanosPerSecond;
    if (nanos < 0) {
        nanos += units::NanosPerSecond;
        --seconds;
    }
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           u'.' + QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0')) + u'Z';
}

std::optional<units::Instant> instantFromText(const QString& text) {
    // "yyyy-MM-ddTHH:mm:ss.nnnnnnnnnZ", read by hand: thousands of files are read at once.
    static constexpr char Shape[] = "dddd-dd-ddTdd:dd:dd.dddddddddZ";
    if (text.size() != static_cast<qsizetype>(sizeof(Shape) - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (Shape[i] == 'd' ? c < u'0' || c > u'9' : c != static_cast<char16_t>(Shape[i]))
            return std::nullopt;
    }
    const auto number = [&text](qsizetype from, qsizetype digits) {
        std::int64_t value = 0;
        for (qsizetype i = from; i < from + digits; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        return value;
    };
    const std::optional<units::Instant> whole =
        units::utcInstant({static_cast<int>(number(0, 4)), static_cast<int>(number(5, 2)),
                           static_cast<int>(number(8, 2)), static_cast<int>(number(11, 2)),
                           static_cast<int>(number(14, 2)), static_cast<int>(number(17, 2)), 0});
    if (!whole)
        return std::nullopt;
    return *whole + number(20, 9);
}

zendarc::Failure damaged(const QString& reason) {
    return zendarc::failure(reason, reason);
}

} // namespace

QString newMarkId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isMarkId(const QString& id) {
    // The lower-case form of a UUID, "8-4-4-4-12" hexadecimal digits.
    if (id.size() != 36)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id.at(i).unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QString markFileName(const QString& id) {
    return id + FileSuffix;
}

QString idOfMarkFileName(const QString& fileName) {
    if (!fileName.endsWith(FileSuffix))
        return {};
    const QString id = fileName.chopped(FileSuffix.size());
    return isMarkId(id) ? id : QString();
}

QByteArray markFileDigest(const QJsonObject& fields) {
    // Each field as its name, its kind and its length-prefixed UTF-8 bytes, in name order:
    // a form of this program's own, so the sum does not depend on how a JSON writer spaces
    // or escapes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        const QJsonValue value = field.value();
        const QByteArray text = value.isString()   ? value.toString().toUtf8()
                                : value.isDouble() ? QByteArray::number(value.toDouble(), 'g', 17)
                                                   : QByteArray();
        const char kind = value.isString() ? 's' : value.isDouble() ? 'n' : 'x';
        for (const QByteArray& part : {field.key().toUtf8(), text})
            hash.addData(QByteArray::number(part.size()) + ':' + part);
        hash.addData(QByteArrayView(&kind, 1));
    }
    return hash.result().toHex();
}

QByteArray markFileBytes(const Mark& mark) {
    QJsonObject content;
    content.insert(key::Format, FormatName);
    content.insert(key::Version, MarkFileVersion);
    content.insert(key::Id, mark.id);
    content.insert(key::From, instantText(mark.from));
    content.insert(key::To, instantText(mark.to));
    content.insert(key::Note, mark.note);
    content.insert(key::Author, mark.author);
    content.insert(key::Created, instantText(mark.created));
    content.insert(key::Changed, instantText(mark.changed));
    QJsonObject file = content;
    file.insert(key::Sha256, QString::fromLatin1(markFileDigest(content)));
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

zendarc::Result<Mark> markFromBytes(const QByteArray& bytes, const QString& fileName) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return damaged(bytes.isEmpty() ? QStringLiteral("het bestand is leeg")
                                       : QStringLiteral("het bestand is geen markering (JSON "
                                                        "onleesbaar bij teken %1)")
                                             .arg(error.offset));
    QJsonObject content = document.object();
    if (content.value(key::Format).toString() != FormatName)
        return damaged(QStringLiteral("het bestand is geen markering van Zendarc"));
    const QJsonValue version = content.value(key::Version);
    if (!version.isDouble() || version.toDouble() != version.toInt())
        return damaged(QStringLiteral("de versie van het bestand ontbreekt"));
    if (version.toInt() > MarkFileVersion)
        return damaged(QStringLiteral("het bestand is van een nieuwere versie (%1) van Zendarc")
                           .arg(version.toInt()));
    if (version.toInt() != MarkFileVersion)
        return damaged(QStringLiteral("onbekende versie %1").arg(version.toInt()));
    const QString digest = content.take(key::Sha256).toString();
    for (const QString& name : content.keys())
        if (!contentKeys().contains(name))
            return damaged(QStringLiteral("onbekend veld \"%1\"").arg(name));
    for (const QString& name : contentKeys())
        if (!content.contains(name))
            return damaged(QStringLiteral("het veld \"%1\" ontbreekt").arg(name));
    if (digest.toLatin1() != markFileDigest(content))
        return damaged(QStringLiteral("de controlesom klopt niet; het bestand is beschadigd of "
                                      "met de hand veranderd"));
    for (const QString& name :
         {key::Id, key::From, key::To, key::Note, key::Author, key::Created, key::Changed})
        if (!content.value(name).isString())
            return damaged(QStringLiteral("het veld \"%1\" is geen tekst").arg(name));

    Mark mark;
    mark.id = content.value(key::Id).toString();
    if (!isMarkId(mark.id) || idOfMarkFileName(fileName) != mark.id)
        return damaged(QStringLiteral("de id %1 hoort niet bij de bestandsnaam").arg(mark.id));
    std::optional<units::Instant> times[4];
    const QString* names[4] = {&key::From, &key::To, &key::Created, &key::Changed};
    for (int i = 0; i < 4; ++i) {
        times[i] = instantFromText(content.value(*names[i]).toString());
        if (!times[i])
            return damaged(QStringLiteral("het veld \"%1\" is geen tijd").arg(*names[i]));
    }
    mark.from = *times[0];
    mark.to = *times[1];
    mark.created = *times[2];
    mark.changed = *times[3];
    if (mark.to < mark.from)
        return damaged(QStringLiteral("het einde ligt voor het begin"));
    mark.note = content.value(key::Note).toString();
    mark.author = content.value(key::Author).toString();
    return mark;
}

} // namespace usermarks

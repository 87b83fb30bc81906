#include "files/PrintableName.h"

namespace FileNames {

namespace {

constexpr char32_t EscapedByteFirst = 0xDC80;
constexpr char32_t EscapedByteLast = 0xDCFF;

bool prints(char32_t codePoint) {
    if (codePoint < 0x20 || codePoint == 0x7F)
        return false;
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

QString hex(char32_t value, int width) {
    return QStringLiteral("%1").arg(static_cast<uint>(value), width, 16, QLatin1Char('0'));
}

QString escaped(char32_t codePoint) {
    switch (codePoint) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    case u'"':
        return QStringLiteral("\\\"");
    case u'\\':
        return QStringLiteral("\\\\");
    default:
        break;
    }
    if (prints(codePoint))
        return QString::fromUcs4(&codePoint, 1);
    if (codePoint < 0x80)
        return QStringLiteral("\\x") + hex(codePoint, 2);
    if (codePoint >= EscapedByteFirst && codePoint <= EscapedByteLast)
        return QStringLiteral("\\x") + hex(codePoint - 0xDC00, 2);
    return QStringLiteral("\\u{") + hex(codePoint, 4) + u'}';
}

} // namespace

QString printableName(QStringView name) {
    QString quoted;
    bool needsQuotes = !name.isEmpty() && (name.front().isSpace() || name.back().isSpace());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t codePoint = name[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < name.size() &&
            name[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        const QString shown = escaped(codePoint);
        needsQuotes = needsQuotes || shown.front() == u'\\';
        quoted += shown;
    }
    if (!needsQuotes)
        return name.toString();
    return u'"' + quoted + u'"';
}

} // namespace FileNames

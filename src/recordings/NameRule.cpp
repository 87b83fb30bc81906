#include "recordings/NameRule.h"

namespace NameRule {

QString RecordingName(const QString& dateText) {
    return dateText.mid(0, 2) + dateText.mid(3, 2) + QStringLiteral("20") + dateText.right(2);
}

QString HourText(int hour) {
    return hour <= 9 ? QStringLiteral("0") + QString::number(hour) : QString::number(hour);
}

QString HourCaption(int hour) {
    return QString::number(hour) + QStringLiteral(" - ") + QString::number((hour + 1) % 24) +
           QStringLiteral(" uur");
}

QString SearchPattern(const QString& recordingName, const QString& hourText) {
    return recordingName + hourText + QStringLiteral("*.*");
}

QString RecordingPath(const QString& folder, const QString& fileName) {
    return folder + u'/' + fileName;
}

namespace {

bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Iterative matcher with one backtrack point per '*': linear in practice, no recursion.
bool globMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(QStringView pattern, QStringView name) {
    if (globMatch(pattern, name))
        return true;
    return pattern.endsWith(u".*") && globMatch(pattern.chopped(2), name);
}

} // namespace NameRule

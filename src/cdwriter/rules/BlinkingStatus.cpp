#include "cdwriter/rules/BlinkingStatus.h"

#include <cstdlib>

void BlinkingStatus::restart(bool blank) {
    lastChange_.reset();
    blank_ = blank;
}

void BlinkingStatus::forgetLastChange() {
    lastChange_.reset();
}

std::optional<QString> BlinkingStatus::step(const QString& text, const QDateTime& now) {
    if (!due(lastChange_, now))
        return std::nullopt;
    lastChange_ = now;
    blank_ = !blank_;
    return blank_ ? QString() : text;
}

bool BlinkingStatus::due(const std::optional<QDateTime>& lastChange, const QDateTime& now) {
    const qint64 secondsField =
        lastChange ? std::llabs(lastChange->msecsTo(now)) / 1000 % 60 : now.time().second();
    return secondsField >= 1;
}

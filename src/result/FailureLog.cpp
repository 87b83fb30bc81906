#include "result/FailureLog.h"

namespace zendarc {

Q_LOGGING_CATEGORY(failureLog, "zendarc.failure")

Failure failure(const QString& message, const QString& detail) {
    return {message.toStdString(), detail.toStdString()};
}

QString messageText(const Failure& failure) {
    return QString::fromStdString(failure.message);
}

QString detailText(const Failure& failure) {
    return QString::fromStdString(failure.detail);
}

void logFailure(const Failure& failure) {
    if (failure.detail.empty())
        qCWarning(failureLog).noquote() << messageText(failure);
    else
        qCWarning(failureLog).noquote()
            << messageText(failure) << QStringLiteral("(") + detailText(failure) + u')';
}

QString reportFailure(const Failure& failure) {
    logFailure(failure);
    return messageText(failure);
}

} // namespace zendarc

// The Qt side of a Failure: building one from Qt texts, the message as the QString a message
// box shows, and the log. A failure's detail (the path, the system's or the library's own
// words) is written to the log under the category "zendarc.failure", with the message
// beside it so a log line reads on its own; the user sees only the message. Qt Core only.
#pragma once

#include "result/Result.h"

#include <QLoggingCategory>
#include <QString>

namespace zendarc {

Q_DECLARE_LOGGING_CATEGORY(failureLog)

Failure failure(const QString& message, const QString& detail = {});

QString messageText(const Failure& failure);
QString detailText(const Failure& failure);

// Writes the failure to the log as a warning: "<message> (<detail>)", or the message alone
// when there is no detail.
void logFailure(const Failure& failure);

// Logs the failure and gives its message, for the place that shows it to the user.
QString reportFailure(const Failure& failure);

} // namespace zendarc

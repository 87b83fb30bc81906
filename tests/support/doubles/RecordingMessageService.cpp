#include "support/doubles/RecordingMessageService.h"

#include <QStringList>

void RecordingMessageService::show(QWidget*, const QString& text, const QString& title,
                                   MessageIcon icon) {
    messages_.append({text, title, icon});
    if (onMessage_)
        onMessage_(messages_.last());
}

MessageAnswer RecordingMessageService::ask(QWidget*, const QString& text, const QString& title,
                                           MessageIcon icon) {
    messages_.append({text, title, icon, true});
    if (onMessage_)
        onMessage_(messages_.last());
    return answer_;
}

QStringList RecordingMessageService::texts() const {
    QStringList result;
    for (const RecordedMessage& message : messages_)
        result.append(message.text);
    return result;
}

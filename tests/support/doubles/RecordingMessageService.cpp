/*
 * Appends each message to one list, then hands the stored entry to the test's handler if one is
 * set. ask() reads the answer only after that call, so a handler can still choose it with
 * answerWith() for the question at hand.
 */
#include "support/doubles/RecordingMessageService.h"

#include <QStringList>

void RecordingMessageService::show(QWidget*, const QString& text, const QString& title,
                                   MessageIcon icon) {
    m_messages.append({text, title, icon});
    if (m_onMessage)
        m_onMessage(m_messages.last());
}

MessageAnswer RecordingMessageService::ask(QWidget*, const QString& text, const QString& title,
                                           MessageIcon icon) {
    m_messages.append({text, title, icon, true});
    if (m_onMessage)
        m_onMessage(m_messages.last());
    return m_answer;
}

QStringList RecordingMessageService::texts() const {
    QStringList result;
    for (const RecordedMessage& message : m_messages)
        result.append(message.text);
    return result;
}

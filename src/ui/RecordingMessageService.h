// MessageService that keeps every message instead of showing it; used where no user can
// answer a box (tests, unattended runs).
#pragma once

#include "MessageService.h"

#include <QList>
#include <functional>

struct RecordedMessage {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
};

class RecordingMessageService : public MessageService {
public:
    void show(QWidget* parent, const QString& text, const QString& title,
              MessageIcon icon) override;

    const QList<RecordedMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    // Runs after each recorded message, where a test wants to act while the box "is open".
    void onMessage(std::function<void(const RecordedMessage&)> handler) {
        m_onMessage = std::move(handler);
    }

private:
    QList<RecordedMessage> m_messages;
    std::function<void(const RecordedMessage&)> m_onMessage;
};

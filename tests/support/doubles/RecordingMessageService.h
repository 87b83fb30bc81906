// MessageService that keeps every message instead of showing it, for tests, where no user
// can answer a box.
#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <functional>

struct RecordedMessage {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    // Asked with "Ja" and "Nee" rather than shown with OK.
    bool question = false;
};

class RecordingMessageService : public MessageService {
public:
    void show(QWidget* parent, const QString& text, const QString& title,
              MessageIcon icon) override;
    // Records the question and gives the answer set with answerWith(); until then "Nee", the
    // default button, as a user who presses Enter would.
    MessageAnswer ask(QWidget* parent, const QString& text, const QString& title,
                      MessageIcon icon) override;
    void answerWith(MessageAnswer answer) { answer_ = answer; }

    const QList<RecordedMessage>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }
    // Runs after each recorded message, where a test wants to act while the box "is open".
    void onMessage(std::function<void(const RecordedMessage&)> handler) {
        onMessage_ = std::move(handler);
    }

private:
    QList<RecordedMessage> messages_;
    std::function<void(const RecordedMessage&)> onMessage_;
    MessageAnswer answer_ = MessageAnswer::No;
};

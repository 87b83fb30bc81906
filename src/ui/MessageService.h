// How the windows tell the user something: a modal box with a text, an optional title and
// icon, and an OK button. Windows get the service through their constructor, so tests can
// record the messages instead of showing boxes.
#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { None, Information, Exclamation, Critical };

class MessageService {
public:
    virtual ~MessageService() = default;
    // An empty title means the box carries the application's name.
    virtual void show(QWidget* parent, const QString& text, const QString& title = {},
                      MessageIcon icon = MessageIcon::None) = 0;
};

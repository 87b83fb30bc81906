// How the windows tell the user something: a modal box with a text, an optional title and
// icon, and an OK button; or a question with the buttons "Ja" and "Nee". Windows get the
// service through their constructor, so tests can record the messages and script the
// answers instead of showing boxes.
#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { None, Information, Exclamation, Critical, Question };

enum class MessageAnswer { Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // An empty title means the box carries the application's name.
    virtual void show(QWidget* parent, const QString& text, const QString& title = {},
                      MessageIcon icon = MessageIcon::None) = 0;
    // Asks with "Ja" and "Nee"; "Nee" is the default button, and a box closed without a
    // choice (Escape, the close box) answers "Nee" too.
    virtual MessageAnswer ask(QWidget* parent, const QString& text, const QString& title = {},
                              MessageIcon icon = MessageIcon::Question) = 0;
};

/*
 * Shows each message or question in a QMessageBox built on the stack for that one call, so nothing
 * is remembered between calls. Both calls share the helpers for icon and title, switch to plain
 * text before showing, and block in exec() until the user closes the box.
 */
#include "ui/BoxMessageService.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString boxTitle(const QString& title) {
    // A box without a title of its own carries the application's name.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}
} // namespace

void BoxMessageService::show(QWidget* parent, const QString& text, const QString& title,
                             MessageIcon icon) {
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Ok, parent);
    // The texts carry paths and writer descriptions; a "<" in them must not start markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageAnswer BoxMessageService::ask(QWidget* parent, const QString& text, const QString& title,
                                     MessageIcon icon) {
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // The answers are named here: without Qt's translations its own buttons read Yes and No.
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nee"), QMessageBox::NoRole);
    // No is both the default and the escape button, so pressing Enter straight away, or Escape,
    // gives No.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Compares the button itself; closing without clicking yes counts as No.
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

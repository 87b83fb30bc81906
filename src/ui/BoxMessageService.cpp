#include "BoxMessageService.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void BoxMessageService::show(QWidget* parent, const QString& text, const QString& title,
                             MessageIcon icon) {
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QCoreApplication::applicationName() : title,
                    text, QMessageBox::Ok, parent);
    // The texts carry paths and writer descriptions; a "<" in them must not start markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// MessageService on QMessageBox, for the running program.
#pragma once

#include "ui/MessageService.h"

// Each call builds its own box and waits until it is closed, so the class holds no state itself.
class BoxMessageService : public MessageService {
public:
    void show(QWidget* parent, const QString& text, const QString& title,
              MessageIcon icon) override;
    MessageAnswer ask(QWidget* parent, const QString& text, const QString& title,
                      MessageIcon icon) override;
};

// Builders of the controls that the windows place themselves. Each control gets the object
// name that tests and assistive technology look it up by, its place in pixels (Twips::rect
// for a measure in twips; an empty rectangle for a control that a layout places) and its
// visible text as its accessible name. A tooltip is set with setToolTip, which makes it the
// accessible description as well.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Controls {

// The 8-point dialog font the twip layouts are measured for.
void useDialogFont(QWidget& widget);

// Fixed border, fixed client size, a close box and no other title-bar buttons; the caption
// is the dialog's accessible name.
void makeFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     QSize clientSize);

// A label of plain text: a file name holding a "<" must not start markup.
QLabel* label(QWidget* parent, const QString& objectName, const QString& text,
              const QRect& geometry);
// A bordered label that shows a value, its text aligned as given and centred vertically.
QLabel* valueLabel(QWidget* parent, const QString& objectName, const QString& text,
                   const QRect& geometry, Qt::Alignment alignment);
// A button that Enter does not press unless it is made the default.
QPushButton* button(QWidget* parent, const QString& objectName, const QString& text,
                    const QRect& geometry);
// A button that shows only a picture: `spokenName` says what it does, `toolTip` more.
QPushButton* pictureButton(QWidget* parent, const QString& objectName, const QIcon& picture,
                           QSize pictureSize, const QString& toolTip, const QString& spokenName);
QRadioButton* option(QWidget* parent, const QString& objectName, const QString& text,
                     const QRect& geometry);
QCheckBox* checkBox(QWidget* parent, const QString& objectName, const QString& text,
                    const QRect& geometry);
QGroupBox* frame(QWidget* parent, const QString& objectName, const QString& caption,
                 const QRect& geometry);
// A drop-down list without typing, named by the entry it shows.
QComboBox* dropDown(QWidget* parent, const QString& objectName, const QString& toolTip,
                    const QRect& geometry);
// A box for typed text. Its text is what the user types, so `spokenName`, the caption
// beside it, names it.
QLineEdit* textBox(QWidget* parent, const QString& objectName, const QString& spokenName,
                   const QString& toolTip, const QRect& geometry);

// A new text together with the accessible name.
void setText(QLabel* label, const QString& text);
void setText(QPushButton* button, const QString& text);
void setTitle(QGroupBox* frame, const QString& title);
// The tooltip, which is the accessible description as well.
void setToolTip(QWidget* control, const QString& toolTip);

} // namespace Controls

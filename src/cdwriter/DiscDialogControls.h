// Building blocks for the recorder, access-denied, disc information and erase dialogs:
// controls placed in twips, named for tests, and with their visible text kept as their
// accessible name.
#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace DiscDialogControls {

// Twips to pixels at 96 dots per inch (15 twips a pixel).
QRect twips(int left, int top, int width, int height);

// The 8-point dialog font the layouts are measured for.
void useDialogFont(QWidget& widget);

// Fixed border, fixed client size, a close box and no other title-bar buttons, and the
// dialog font.
void makeFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     int clientWidthTwips, int clientHeightTwips);

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text,
                 const QRect& geometry);
// A bordered label for a value; text aligned as given.
QLabel* addValueLabel(QWidget* parent, const QString& objectName, const QString& text,
                      const QRect& geometry, Qt::Alignment alignment);
QPushButton* addButton(QWidget* parent, const QString& objectName, const QString& text,
                       const QRect& geometry);
QRadioButton* addOption(QWidget* parent, const QString& objectName, const QString& text,
                        const QRect& geometry);
QGroupBox* addFrame(QWidget* parent, const QString& objectName, const QString& caption,
                    const QRect& geometry);

// Sets a label's text and its accessible name together.
void setText(QLabel* label, const QString& text);

} // namespace DiscDialogControls

/*
 * Creates the dialogs' controls from twip measures and gives each an object name and an accessible
 * name. Callers convert a layout rectangle with twips and pass the result to an add function; the
 * parent widget given there owns the new control. Labels get their text through setText, which
 * keeps the shown and the accessible text equal.
 */
#include "cdwriter/DiscDialogControls.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace DiscDialogControls {

namespace {
constexpr int TwipsPerPixel = 15;
// The classic dialog font the twip layouts are measured for.
constexpr int DialogFontPoints = 8;

int toPixels(int twipsValue) {
    // Adding half a pixel before the division rounds to the nearest: 22 twips give 29 / 15 = 1
    // pixel, 23 give 30 / 15 = 2.
    return (twipsValue + TwipsPerPixel / 2) / TwipsPerPixel;
}
} // namespace

QRect twips(int left, int top, int width, int height) {
    // Each measure is rounded by itself, so a right edge can shift a pixel: left 22 and width 22
    // end at 1 + 1 = 2, though 44 twips round to 3.
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

void makeFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     int clientWidthTwips, int clientHeightTwips) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setAccessibleName(caption);
    // This replaces the whole set of flags, so a title-bar button not named here is absent.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(toPixels(clientWidthTwips), toPixels(clientHeightTwips));
    useDialogFont(dialog);
}

void useDialogFont(QWidget& widget) {
    QFont font = widget.font();
    font.setPointSize(DialogFontPoints);
    widget.setFont(font);
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text,
                 const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Text such as a drive name is shown literally, even when it contains something that looks
    // like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    setText(label, text);
    return label;
}

QLabel* addValueLabel(QWidget* parent, const QString& objectName, const QString& text,
                      const QRect& geometry, Qt::Alignment alignment) {
    QLabel* label = addLabel(parent, objectName, text, geometry);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* addButton(QWidget* parent, const QString& objectName, const QString& text,
                       const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setAccessibleName(text);
    // Push buttons in a QDialog are auto-default otherwise, and Enter would press one of them.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* addOption(QWidget* parent, const QString& objectName, const QString& text,
                        const QRect& geometry) {
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(objectName);
    option->setGeometry(geometry);
    option->setAccessibleName(text);
    return option;
}

QGroupBox* addFrame(QWidget* parent, const QString& objectName, const QString& caption,
                    const QRect& geometry) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(objectName);
    frame->setGeometry(geometry);
    frame->setAccessibleName(caption);
    return frame;
}

// Later changes of a label must come through here too, or its accessible name keeps the old text.
void setText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace DiscDialogControls

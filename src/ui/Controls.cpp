#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Controls {

namespace {
constexpr int DialogFontPoints = 8;

template <typename Control>
Control* placed(Control* control, const QString& objectName, const QRect& geometry) {
    control->setObjectName(objectName);
    if (!geometry.isNull())
        control->setGeometry(geometry);
    return control;
}
} // namespace

void useDialogFont(QWidget& widget) {
    QFont font = widget.font();
    font.setPointSize(DialogFontPoints);
    widget.setFont(font);
}

void makeFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     QSize clientSize) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setAccessibleName(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(clientSize);
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& text,
              const QRect& geometry) {
    auto* control = placed(new QLabel(parent), objectName, geometry);
    control->setTextFormat(Qt::PlainText);
    setText(control, text);
    return control;
}

QLabel* valueLabel(QWidget* parent, const QString& objectName, const QString& text,
                   const QRect& geometry, Qt::Alignment alignment) {
    QLabel* control = label(parent, objectName, text, geometry);
    control->setFrameShape(QFrame::Panel);
    control->setFrameShadow(QFrame::Sunken);
    control->setAlignment(alignment | Qt::AlignVCenter);
    return control;
}

QPushButton* button(QWidget* parent, const QString& objectName, const QString& text,
                    const QRect& geometry) {
    auto* control = placed(new QPushButton(parent), objectName, geometry);
    setText(control, text);
    control->setAutoDefault(false);
    return control;
}

QPushButton* pictureButton(QWidget* parent, const QString& objectName, const QIcon& picture,
                           QSize pictureSize, const QString& toolTip, const QString& spokenName) {
    auto* control = placed(new QPushButton(parent), objectName, {});
    control->setIcon(picture);
    control->setIconSize(pictureSize);
    control->setAccessibleName(spokenName);
    if (!toolTip.isEmpty())
        setToolTip(control, toolTip);
    control->setAutoDefault(false);
    return control;
}

QRadioButton* option(QWidget* parent, const QString& objectName, const QString& text,
                     const QRect& geometry) {
    auto* control = placed(new QRadioButton(text, parent), objectName, geometry);
    control->setAccessibleName(text);
    return control;
}

QCheckBox* checkBox(QWidget* parent, const QString& objectName, const QString& text,
                    const QRect& geometry) {
    auto* control = placed(new QCheckBox(text, parent), objectName, geometry);
    control->setAccessibleName(text);
    return control;
}

QGroupBox* frame(QWidget* parent, const QString& objectName, const QString& caption,
                 const QRect& geometry) {
    auto* control = placed(new QGroupBox(parent), objectName, geometry);
    setTitle(control, caption);
    return control;
}

QComboBox* dropDown(QWidget* parent, const QString& objectName, const QString& toolTip,
                    const QRect& geometry) {
    auto* control = placed(new QComboBox(parent), objectName, geometry);
    control->setEditable(false);
    if (!toolTip.isEmpty())
        setToolTip(control, toolTip);
    QObject::connect(control, &QComboBox::currentTextChanged, control,
                     [control](const QString& text) { control->setAccessibleName(text); });
    return control;
}

QLineEdit* textBox(QWidget* parent, const QString& objectName, const QString& spokenName,
                   const QString& toolTip, const QRect& geometry) {
    auto* control = placed(new QLineEdit(parent), objectName, geometry);
    control->setAccessibleName(spokenName);
    if (!toolTip.isEmpty())
        setToolTip(control, toolTip);
    return control;
}

void setText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

void setText(QPushButton* button, const QString& text) {
    button->setText(text);
    button->setAccessibleName(text);
}

void setTitle(QGroupBox* frame, const QString& title) {
    frame->setTitle(title);
    frame->setAccessibleName(title);
}

void setToolTip(QWidget* control, const QString& toolTip) {
    control->setToolTip(toolTip);
    control->setAccessibleDescription(toolTip);
}

} // namespace Controls

// The builders of the controls the windows place: what a test, a screen reader and the
// user find on each control.
#include "ui/Controls.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString accessible(QWidget* control, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

TEST(Controls, EachControlCarriesItsNamePlaceAndTextAsItsAccessibleName) {
    QDialog dialog;
    const QRect place(12, 34, 120, 21);
    const QString text = QStringLiteral("Snelheid :");
    struct Case {
        const char* kind;
        std::function<QWidget*()> build;
    };
    const Case cases[] = {
        {"label", [&] { return Controls::label(&dialog, QStringLiteral("c0"), text, place); }},
        {"value label",
         [&] {
             return Controls::valueLabel(&dialog, QStringLiteral("c1"), text, place,
                                         Qt::AlignRight);
         }},
        {"button", [&] { return Controls::button(&dialog, QStringLiteral("c2"), text, place); }},
        {"option", [&] { return Controls::option(&dialog, QStringLiteral("c3"), text, place); }},
        {"check box",
         [&] { return Controls::checkBox(&dialog, QStringLiteral("c4"), text, place); }},
        {"frame", [&] { return Controls::frame(&dialog, QStringLiteral("c5"), text, place); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* control = c.build();
        EXPECT_EQ(control->objectName(), QStringLiteral("c%1").arg(index++));
        EXPECT_EQ(control->parentWidget(), &dialog);
        EXPECT_EQ(control->geometry(), place);
        EXPECT_EQ(control->accessibleName(), text);
        EXPECT_EQ(accessible(control, QAccessible::Name), text);
    }
}

TEST(Controls, LabelsShowTheirTextAsTypedAndValueLabelsAreBordered) {
    QWidget window;
    const QString path = QStringLiteral("/muziek/<b>uur</b> 14.mp3");
    QLabel* label = Controls::label(&window, QStringLiteral("lblStatus"), path, {});
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QLabel* value = Controls::valueLabel(&window, QStringLiteral("lblTime"),
                                         QStringLiteral("00:00:00"), {}, Qt::AlignRight);
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
    EXPECT_NE(value->frameShape(), QFrame::NoFrame);
    EXPECT_GT(value->frameWidth(), 0);
    EXPECT_EQ(value->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

TEST(Controls, EnterPressesOnlyTheDialogsDefaultButton) {
    QDialog dialog;
    QPushButton* write =
        Controls::button(&dialog, QStringLiteral("cmdWrite"), QStringLiteral("Schrijf"), {});
    QPushButton* exit = Controls::pictureButton(&dialog, QStringLiteral("cmdExit"), QIcon(),
                                                QSize(32, 32), QStringLiteral("Verlaat dit scherm"),
                                                QStringLiteral("Verlaat dit scherm"));
    EXPECT_FALSE(write->autoDefault());
    EXPECT_FALSE(exit->autoDefault());
}

TEST(Controls, PictureButtonsAreNamedByWhatTheyDoAndDescribedByTheirTooltip) {
    QWidget window;
    QPushButton* burn =
        Controls::pictureButton(&window, QStringLiteral("cmdBurn"), QIcon(), QSize(26, 26),
                                QStringLiteral("Schrijf de geselecteerde opname naar audio-cd"),
                                QStringLiteral("Naar audio-cd schrijven"));
    EXPECT_EQ(burn->objectName(), QStringLiteral("cmdBurn"));
    EXPECT_TRUE(burn->text().isEmpty());
    EXPECT_EQ(burn->iconSize(), QSize(26, 26));
    EXPECT_EQ(accessible(burn, QAccessible::Name), QStringLiteral("Naar audio-cd schrijven"));
    EXPECT_EQ(burn->toolTip(), QStringLiteral("Schrijf de geselecteerde opname naar audio-cd"));
    EXPECT_EQ(accessible(burn, QAccessible::Description), burn->toolTip());
}

TEST(Controls, TextBoxesAreNamedByTheirCaptionAndDescribedByTheirTooltip) {
    QWidget window;
    QLineEdit* box = Controls::textBox(&window, QStringLiteral("txtTijd"), QStringLiteral("Tijd"),
                                       QStringLiteral("uu:mm of uu:mm:ss"), {});
    box->setText(QStringLiteral("08:15"));
    EXPECT_EQ(accessible(box, QAccessible::Name), QStringLiteral("Tijd"));
    EXPECT_EQ(accessible(box, QAccessible::Description), QStringLiteral("uu:mm of uu:mm:ss"));
}

TEST(Controls, ADropDownIsNamedByTheEntryItShows) {
    QWidget window;
    QComboBox* speeds =
        Controls::dropDown(&window, QStringLiteral("cmbSpeed"), QStringLiteral("Burn Speed"), {});
    EXPECT_FALSE(speeds->isEditable());
    EXPECT_EQ(accessible(speeds, QAccessible::Description), QStringLiteral("Burn Speed"));
    speeds->addItems({QStringLiteral("48"), QStringLiteral("24")});
    EXPECT_EQ(speeds->accessibleName(), QStringLiteral("48"));
    speeds->setCurrentIndex(1);
    EXPECT_EQ(speeds->accessibleName(), QStringLiteral("24"));
}

TEST(Controls, NewTextsAndTooltipsReachAssistiveTechnology) {
    QWidget window;
    QLabel* status = Controls::label(&window, QStringLiteral("lblStatus"), QString(), {});
    Controls::setText(status, QStringLiteral("Wist CD-RW"));
    EXPECT_EQ(status->text(), QStringLiteral("Wist CD-RW"));
    EXPECT_EQ(status->accessibleName(), status->text());

    QPushButton* advanced = Controls::button(&window, QStringLiteral("cmdAdvanced"),
                                             QStringLiteral("Geavanceerd >>"), {});
    Controls::setText(advanced, QStringLiteral("<< Standaard"));
    EXPECT_EQ(advanced->text(), QStringLiteral("<< Standaard"));
    EXPECT_EQ(accessible(advanced, QAccessible::Name), QStringLiteral("<< Standaard"));

    QGroupBox* tracks =
        Controls::frame(&window, QStringLiteral("frmTrackView"), QStringLiteral("Tracklijst"), {});
    Controls::setTitle(tracks, QStringLiteral("Tracklijst (CD 2 van 3)"));
    EXPECT_EQ(tracks->title(), QStringLiteral("Tracklijst (CD 2 van 3)"));
    EXPECT_EQ(tracks->accessibleName(), tracks->title());

    QCheckBox* verify = Controls::checkBox(&window, QStringLiteral("chkVerify"),
                                           QStringLiteral("Controleren na schrijven"), {});
    Controls::setToolTip(verify, QStringLiteral("Leest de CD na het schrijven terug"));
    EXPECT_EQ(verify->toolTip(), QStringLiteral("Leest de CD na het schrijven terug"));
    EXPECT_EQ(accessible(verify, QAccessible::Description), verify->toolTip());
}

TEST(Controls, AFixedDialogHasItsClientSizeCaptionAndOnlyACloseBox) {
    QDialog dialog;
    Controls::makeFixedDialog(dialog, QStringLiteral("frmErase"), QStringLiteral("Wissen"),
                              QSize(328, 107));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmErase"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wissen"));
    EXPECT_EQ(dialog.accessibleName(), QStringLiteral("Wissen"));
    EXPECT_EQ(dialog.minimumSize(), QSize(328, 107));
    EXPECT_EQ(dialog.maximumSize(), QSize(328, 107));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    Controls::useDialogFont(dialog);
    EXPECT_EQ(dialog.font().pointSize(), 8);
}

} // namespace

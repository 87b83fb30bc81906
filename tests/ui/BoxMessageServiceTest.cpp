// The message box behind the running program: the text exactly as given (a path with "<"
// in it is no markup), the title or else the program's name, the icon, and one OK button.
#include "BoxMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ShownBox {
    QString text;
    QString title;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Shows the message and reads the box while it is open, then presses its OK button.
ShownBox showAndRead(const QString& text, const QString& title, MessageIcon icon) {
    ShownBox shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.text = box->text();
        shown.title = box->windowTitle();
        shown.format = box->textFormat();
        shown.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shown.buttons.append(button->text().remove(u'&'));
        box->button(QMessageBox::Ok)->click();
    });
    BoxMessageService().show(nullptr, text, title, icon);
    return shown;
}

TEST(BoxMessageService, ShowsTextTitleAndIconAsGiven) {
    struct Case {
        QString text;
        QString title;
        MessageIcon icon;
        QString shownTitle;
        QMessageBox::Icon shownIcon;
    };
    const Case cases[] = {
        {QStringLiteral("Huidig uur kan niet getoond worden"), QString(), MessageIcon::None,
         QStringLiteral("Zendarc"), QMessageBox::NoIcon},
        {QStringLiteral("Geef eerst de locatie op waar zich de geluidsbestanden bevinden"),
         QStringLiteral("Mededeling"), MessageIcon::Exclamation, QStringLiteral("Mededeling"),
         QMessageBox::Warning},
        {QStringLiteral("Bestand werd gecopieerd naar /data/<b>Uitzending</b>/1812202611.wav"),
         QStringLiteral("Mededeling"), MessageIcon::Information, QStringLiteral("Mededeling"),
         QMessageBox::Information},
        {QStringLiteral("Error: -120. <p>drive busy"), QString(), MessageIcon::None,
         QStringLiteral("Zendarc"), QMessageBox::NoIcon},
        {QStringLiteral("Het bestand kan niet gelezen worden"), QStringLiteral("Kopiëren mislukt"),
         MessageIcon::Critical, QStringLiteral("Kopiëren mislukt"), QMessageBox::Critical},
    };
    for (const Case& each : cases) {
        const ShownBox shown = showAndRead(each.text, each.title, each.icon);
        EXPECT_EQ(shown.text, each.text);
        EXPECT_EQ(shown.format, Qt::PlainText) << each.text.toStdString();
        EXPECT_EQ(shown.title, each.shownTitle) << each.text.toStdString();
        EXPECT_EQ(shown.icon, each.shownIcon) << each.text.toStdString();
        EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")}) << each.text.toStdString();
    }
}

// Asks, reads the box while it is open, and lets respond answer it as a user would.
MessageAnswer askAndRead(const QString& text, const QString& title,
                         std::function<void(QMessageBox&)> respond, ShownBox& shown,
                         QString& defaultButton) {
    QTimer::singleShot(0, [&shown, &defaultButton, respond] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.text = box->text();
        shown.title = box->windowTitle();
        shown.format = box->textFormat();
        shown.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shown.buttons.append(button->text().remove(u'&'));
        defaultButton =
            box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
        respond(*box);
    });
    return BoxMessageService().ask(nullptr, text, title, MessageIcon::Question);
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& name) {
    for (QAbstractButton* button : box.buttons())
        if (button->text().remove(u'&') == name)
            return button;
    return nullptr;
}

TEST(BoxMessageService, AsksWithJaAndNeeAndNeeIsTheDefault) {
    struct Case {
        const char* response;
        std::function<void(QMessageBox&)> respond;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {"Ja clicked", [](QMessageBox& box) { buttonNamed(box, QStringLiteral("Ja"))->click(); },
         MessageAnswer::Yes},
        {"Nee clicked", [](QMessageBox& box) { buttonNamed(box, QStringLiteral("Nee"))->click(); },
         MessageAnswer::No},
        {"Enter pressed", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
         MessageAnswer::No},
        {"Escape pressed", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         MessageAnswer::No},
    };
    for (const Case& each : cases) {
        ShownBox shown;
        QString defaultButton;
        const QString text =
            QStringLiteral("Het bestand /doel/<i>a</i>.wav bestaat al. Vervangen?");
        EXPECT_EQ(askAndRead(text, QStringLiteral("Bestand bestaat al"), each.respond, shown,
                             defaultButton),
                  each.answer)
            << each.response;
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.title, QStringLiteral("Bestand bestaat al"));
        EXPECT_EQ(shown.icon, QMessageBox::Question);
        QStringList buttons = shown.buttons;
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));
        EXPECT_EQ(defaultButton, QStringLiteral("Nee"));
    }
}

} // namespace

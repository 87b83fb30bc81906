// The message box behind the running program: the text exactly as given (a path with "<"
// in it is no markup), the title or else the program's name, the icon, and one OK button.
#include "ui/BoxMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Hands the modal message box to onBox once it is open. When none opens within the bound,
// or the box stays open after onBox answered it, the test fails and every open window is
// closed, so the call under test returns instead of hanging the run. A call that still does
// not return (it waits without showing any window) ends the test program with a failure.
class BoxWatcher {
public:
    explicit BoxWatcher(std::function<void(QMessageBox&)> onBox) : onBox_(std::move(onBox)) {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(10);
    }
    ~BoxWatcher() {
        if (!seen_ && !failed_)
            ADD_FAILURE() << "no message box appeared";
    }

private:
    static constexpr int LimitMilliseconds = 5000;
    static constexpr int ReturnMilliseconds = 2000;
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !seen_) {
            seen_ = true;
            onBox_(*box);
            return;
        }
        if (clock_.elapsed() < LimitMilliseconds)
            return;
        const QWidgetList open = visibleWindows();
        if (!open.isEmpty() && !failed_) {
            failed_ = true;
            ADD_FAILURE() << (seen_ ? "the message box stayed open after it was answered"
                                    : "no modal message box appeared within 5 s");
            for (QWidget* window : open)
                window->close();
            return;
        }
        if (clock_.elapsed() < LimitMilliseconds + ReturnMilliseconds)
            return;
        std::fprintf(stderr, "%s\n",
                     seen_ ? "the message call did not return after its box was answered"
                           : "the message call waits without showing a message box");
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    static QWidgetList visibleWindows() {
        QWidgetList open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                open.append(widget);
        return open;
    }

    std::function<void(QMessageBox&)> onBox_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool seen_ = false;
    bool failed_ = false;
};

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
    {
        const BoxWatcher watcher([&shown](QMessageBox& box) {
            shown.text = box.text();
            shown.title = box.windowTitle();
            shown.format = box.textFormat();
            shown.icon = box.icon();
            for (QAbstractButton* button : box.buttons())
                shown.buttons.append(button->text().remove(u'&'));
            if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                ok->click();
        });
        BoxMessageService().show(nullptr, text, title, icon);
    }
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
    const BoxWatcher watcher([&shown, &defaultButton, respond](QMessageBox& box) {
        shown.text = box.text();
        shown.title = box.windowTitle();
        shown.format = box.textFormat();
        shown.icon = box.icon();
        for (QAbstractButton* button : box.buttons())
            shown.buttons.append(button->text().remove(u'&'));
        defaultButton = box.defaultButton() ? box.defaultButton()->text().remove(u'&') : QString();
        respond(box);
    });
    return BoxMessageService().ask(nullptr, text, title, MessageIcon::Question);
}

// A missing button fails the test; the watcher then closes the box.
void clickButtonNamed(QMessageBox& box, const QString& name) {
    for (QAbstractButton* button : box.buttons())
        if (button->text().remove(u'&') == name)
            return button->click();
    ADD_FAILURE() << "the box has no button " << name.toStdString();
}

TEST(BoxMessageService, AsksWithJaAndNeeAndNeeIsTheDefault) {
    struct Case {
        const char* response;
        std::function<void(QMessageBox&)> respond;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {"Ja clicked", [](QMessageBox& box) { clickButtonNamed(box, QStringLiteral("Ja")); },
         MessageAnswer::Yes},
        {"Nee clicked", [](QMessageBox& box) { clickButtonNamed(box, QStringLiteral("Nee")); },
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

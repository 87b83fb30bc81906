// The main window's way to the marks: the button "Markering" and the key M mark, but an M
// typed into a text box stays a letter; "Programma" > "Markeringen ..." opens the list; a
// window given no marks has none of the three.
#include "app/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct MarkControlsTest : testing::Test, MainWindowFixture {
    int marked = 0;
    QList<QWidget*> listOwners;

    std::unique_ptr<frmMain> openWithMarks() {
        MainWindowServices given = services();
        given.markSelection = [this](QWidget*) { ++marked; };
        given.openMarks = [this](QWidget* owner) { listOwners.append(owner); };
        auto window = std::make_unique<frmMain>(std::move(given));
        window->Form_Load(nullptr);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
};

} // namespace

TEST_F(MarkControlsTest, TheButtonAndTheKeyMarkButATextBoxKeepsItsLetter) {
    auto window = openWithMarks();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdMarkering"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Markering"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Markering"));
    button->click();
    EXPECT_EQ(marked, 1);

    window->findChild<QWidget*>(QStringLiteral("AudioEditor"))->setFocus();
    QTest::keyClick(window.get(), Qt::Key_M);
    EXPECT_EQ(marked, 2) << "M marks";

    auto* begin = window->findChild<QLineEdit*>(QStringLiteral("txtSelBegin"));
    begin->setEnabled(true);
    begin->setFocus();
    QTest::keyClick(begin, Qt::Key_M);
    EXPECT_EQ(marked, 2) << "an M typed into a box is a letter";
    EXPECT_EQ(begin->text(), QStringLiteral("m"));

    QAction* item = window->findChild<QAction*>(QStringLiteral("mnuMarkeringen"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Markeringen ..."));
    item->trigger();
    EXPECT_EQ(listOwners, QList<QWidget*>{window.get()});
}

TEST_F(MarkControlsTest, AWindowWithoutMarksHasNoneOfThem) {
    auto window = open();
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("cmdMarkering")), nullptr);
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("mnuMarkeringen")), nullptr);
}

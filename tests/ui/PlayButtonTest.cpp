// The play-button control: which key emits which code, what unavailable keys do, how it
// looks, and how assistive technology sees its four keys.
#include "ui/PlayButton.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Presses the control's keys by mouse, keyboard and accessible interface and compares the codes it
// emits. The fixture sizes and shows one control, and its helpers translate a key into the point
// where it is drawn, so the tests name keys and not coordinates. A new control has only Stop
// available, so a test first enables the other keys it needs.
struct PlayButtonTest : testing::Test {
    PlayButtonTest() {
        control.resize(162, 36);
        control.show();
    }
    // Looks up the key's place in Order, since its code says nothing about where it is drawn. A
    // key that is not in Order gives the point (0, 0).
    QPoint centreOf(PlayButton::Button button) const {
        for (int position = 0; position < PlayButton::KeyCount; ++position)
            if (PlayButton::Order[position] == button)
                return control.keyRect(position).center();
        return {};
    }
    // The spy lives only during this call, so a second clickAll() does not see the presses of the
    // first. Keys are clicked in Order, and an unavailable one leaves no entry, so the result is
    // shorter rather than padded.
    QList<int> clickAll() {
        QSignalSpy presses(&control, &PlayButton::ButtonPressed);
        for (PlayButton::Button button : PlayButton::Order)
            QTest::mouseClick(&control, Qt::LeftButton, {}, centreOf(button));
        QList<int> codes;
        for (const QList<QVariant>& press : presses)
            codes.append(press.at(0).toInt());
        return codes;
    }
    // Samples one pixel in the middle of the key, which works only as long as the symbol covers
    // that spot.
    QColor symbolColour(PlayButton::Button button) {
        QImage image(control.size(), QImage::Format_RGB32);
        control.render(&image);
        return image.pixelColor(centreOf(button));
    }

    PlayButton control;
};

} // namespace

TEST_F(PlayButtonTest, StartsWithOnlyStopAvailable) {
    EXPECT_FALSE(control.PlayEnabled());
    EXPECT_FALSE(control.NextEnabled());
    EXPECT_FALSE(control.PreviousEnabled());
    EXPECT_EQ(clickAll(), QList<int>{PlayButton::Stop});
}

TEST_F(PlayButtonTest, EveryAvailableKeyEmitsItsCode) {
    control.setPlayEnabled(true);
    control.setNextEnabled(true);
    control.setPreviousEnabled(true);
    // In order of position the codes are 4, 1, 5 and 2, so they do not run up from left to right.
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(clickAll(), (QList<int>{4, 1, 5, 2}));
    control.setNextEnabled(false);
    EXPECT_EQ(clickAll(), (QList<int>{4, 1, 5}));
}

TEST_F(PlayButtonTest, AvailableSymbolsAreLitYellowUnavailableOnesDim) {
    control.setPlayEnabled(true);
    EXPECT_EQ(symbolColour(PlayButton::Play), QColor(255, 255, 0));
    EXPECT_EQ(symbolColour(PlayButton::Stop), QColor(255, 255, 0));
    const QColor dim = symbolColour(PlayButton::Next);
    // Lightness runs from 0 to 255 and full yellow is about 127, so below 80 is clearly darker
    // without fixing the exact shade.
    EXPECT_LT(dim.lightness(), 80);
}

TEST_F(PlayButtonTest, KeyboardPressesTheFocusedKey) {
    control.setPlayEnabled(true);
    QSignalSpy presses(&control, &PlayButton::ButtonPressed);
    // No key is focused by hand. The first Space already presses Play, although Previous comes
    // before it, and Right then moves on to Stop.
    QTest::keyClick(&control, Qt::Key_Space);
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClick(&control, Qt::Key_Space);
    ASSERT_EQ(presses.size(), 2);
    EXPECT_EQ(presses.at(0).at(0).toInt(), PlayButton::Play);
    EXPECT_EQ(presses.at(1).at(0).toInt(), PlayButton::Stop);
}

TEST_F(PlayButtonTest, AssistiveTechnologySeesFourKeysWithNamesStatesAndPress) {
    control.setPlayEnabled(true);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->childCount(), 4);
    const QStringList names = {QStringLiteral("Vorige opname"), QStringLiteral("Afspelen"),
                               QStringLiteral("Stoppen"), QStringLiteral("Volgende opname")};
    // In the order of the names: only Play was enabled above and Stop is available from the start,
    // so the outer two are disabled.
    const bool disabled[] = {true, false, false, true};
    for (int index = 0; index < 4; ++index) {
        QAccessibleInterface* key = face->child(index);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->text(QAccessible::Name), names[index]);
        EXPECT_EQ(key->role(), QAccessible::Button);
        EXPECT_EQ(key->state().disabled, disabled[index]) << index;
        // Parent and child must agree in both directions, or a screen reader loses its place when
        // moving between the keys.
        EXPECT_EQ(key->parent(), face);
        EXPECT_EQ(face->indexOfChild(key), index);
    }
    QSignalSpy presses(&control, &PlayButton::ButtonPressed);
    face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The fourth key is unavailable, so its press must emit nothing: two actions, one signal.
    face->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses.at(0).at(0).toInt(), PlayButton::Play);
}

// The splash window: its texts, its look, and the ways it closes.
#include "app/frmSplash.h"

#include "platform/SettingsLocation.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Builds the splash window, finds its child widgets by object name and closes it by key or by
// click. The windows that close themselves live on the heap and are watched through a QPointer,
// since closing leads to a deferred delete that waits in the event queue. This helper delivers
// those waiting events at once, so the pointer can be checked right after the close. The other
// tests keep the window on the stack and leave it open.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(Splash, ShowsNameNoticeAndVersionWithoutTitleOrTaskbarButton) {
    frmSplash splash;
    EXPECT_EQ(frmSplash::VersionText(), QStringLiteral("1.2.0"));
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("1.2.0"));
    auto* name = splash.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(name->text(), QStringLiteral("ZENDARC"));
    EXPECT_GE(name->font().weight(), QFont::Black);
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("lblWarning"))->text().isEmpty());
    EXPECT_EQ(splash.size(), QSize(637, 401));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool shares bits with other window types such as Qt::Dialog, so a plain AND would also
    // be true for those. Masking out the type and comparing it whole is exact.
    EXPECT_EQ(splash.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));
    QWidget* logo = splash.findChild<QWidget*>(QStringLiteral("imgLogo"));
    EXPECT_EQ(logo->geometry(),
              splash.findChild<QWidget*>(QStringLiteral("imgSplash"))->geometry());
}

TEST(Splash, AKeyPressOrAClickOnThePictureClosesAndUnloadsIt) {
    using Close = void (*)(frmSplash&);
    const Close ways[] = {
        [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_A); },
        [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_Escape); },
        [](frmSplash& s) {
            QWidget* logo = s.findChild<QWidget*>(QStringLiteral("imgLogo"));
            // The click goes to the child widget, at a point in the child's own coordinates, so it
            // must find its way from the picture to the window for the close to happen.
            QTest::mouseClick(logo, Qt::LeftButton, {}, {300, 200});
        },
    };
    for (Close closeIt : ways) {
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        closeIt(*splash);
        flushDeletes();
        EXPECT_TRUE(splash.isNull());
    }
}

TEST(Splash, NamesTheSettingsFileInUseAndShortensALongPathInItsMiddle) {
    const QString shortPath = QStringLiteral("/home/omroep/.config/zendarc/zendarc.ini");
    // The 120 letters make the text wider than the label, while the start and the file name stay
    // recognisable for the checks below.
    const QString longPath =
        QStringLiteral("/srv/") + QString(120, u'x') + QStringLiteral("/zendarc.ini");
    for (const QString& path : {shortPath, longPath}) {
        frmSplash splash(path);
        auto* label = splash.findChild<QLabel*>(QStringLiteral("lblSettings"));
        ASSERT_NE(label, nullptr);
        const QString whole = QStringLiteral("Instellingen: ") + path;
        EXPECT_EQ(label->toolTip(), whole);
        if (path == shortPath) {
            EXPECT_EQ(label->text(), whole);
            continue;
        }
        // Measured in pixels with the label's own font, so the check holds for whatever font the
        // machine has.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Instellingen: /srv/")));
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("/zendarc.ini")));
        // U+2026 is the single ellipsis character, not three dots.
        EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    }
}

TEST(Splash, WithoutAPathGivenNamesTheFileOfThisRun) {
    frmSplash splash;
    auto* settings = splash.findChild<QLabel*>(QStringLiteral("lblSettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Instellingen: ") + settingsFileInUse());
}

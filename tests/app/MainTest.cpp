// The start-up procedure of the running program: splash, then the main window, with the
// settings file beside the program naming an existing folder.
#include "app/Main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Main, ShowsTheMainWindowAndClosesTheSplash) {
    QTemporaryDir recordings;
    const QString settingsFile =
        QCoreApplication::applicationDirPath() + QStringLiteral("/zendarc.ini");
    QFile::remove(settingsFile);
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Files]\nRecPath=" + recordings.path().toUtf8() + "\n");
    }
    Main();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(settingsFile);

    QStringList visible;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            visible.append(top->objectName());
    EXPECT_EQ(visible, QStringList{QStringLiteral("frmMain")});

    // The program ends as the real one does: quitting the event loop takes the windows and
    // the services down, the archive index's worker with them, before the process ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    visible.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
        visible.append(top->objectName());
    EXPECT_EQ(visible, QStringList{});
}

// Test entry point for the rules and cores that link Qt Core only: a QCoreApplication, so
// a test that reaches for a widget or a window cannot run, and no display is needed.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zendarc"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

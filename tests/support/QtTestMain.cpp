// Test entry point for suites that need a QApplication; runs on the platform the test
// environment selects (offscreen in CI).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendarc"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

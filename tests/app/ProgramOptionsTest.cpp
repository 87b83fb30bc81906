// The program's own options, answered by the built program before the window system starts:
// with no display at all they print their text and end with status 0.
#include "clip/ProgramVersion.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

// The program as a terminal without a display starts it: no X11 or Wayland display, and
// no platform chosen for Qt (the tests run on the offscreen one).
support::ProcessOutcome runWithoutDisplay(const QString& option) {
    return support::runProgram(QStringLiteral("env"),
                               {QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM"),
                                QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
                                QStringLiteral(ZENDARC_PROGRAM), option},
                               {}, 30'000);
}

} // namespace

TEST(ProgramOptionsTest, HelpAndVersionAreAnsweredWithoutADisplay) {
    const QString usage = QStringLiteral("Gebruik: zendarc [--help | --version]\n");
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("--help"), usage},
        {QStringLiteral("-h"), usage},
        {QStringLiteral("--version"), QStringLiteral("Zendarc ") + clip::programVersion() + u'\n'},
    };
    for (const auto& [option, start] : rows) {
        const support::ProcessOutcome outcome = runWithoutDisplay(option);
        EXPECT_TRUE(outcome.finished) << option.toStdString();
        EXPECT_EQ(outcome.exitCode, 0)
            << option.toStdString() << ": " << outcome.errors.constData();
        EXPECT_TRUE(QString::fromUtf8(outcome.output).startsWith(start))
            << option.toStdString() << ": " << outcome.output.constData();
        EXPECT_TRUE(outcome.errors.isEmpty())
            << option.toStdString() << ": " << outcome.errors.constData();
    }
    EXPECT_EQ(runWithoutDisplay(QStringLiteral("--version")).output, QByteArray("Zendarc 1.2.0\n"));
}

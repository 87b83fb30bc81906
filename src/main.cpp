#include "app/Main.h"

#include "app/ProgramIcon.h"
#include "app/ProgramOptions.h"
#include "platform/QuitOnSignal.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    if (const std::optional<QString> answer = ProgramOptions::answer(argc, argv)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendarc"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZENDARC_APP_ID));
    QApplication::setWindowIcon(programIcon());
    const QuitOnSignal sessionEnd({SIGTERM, SIGINT, SIGHUP});
    // Started from the event loop, so that a signal during the first start's questions
    // ends the program as well.
    QTimer::singleShot(0, &application, Main);
    return QApplication::exec();
}

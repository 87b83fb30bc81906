// zendarc-cli: the recordings' timeline and clip export for scripts, on the same cores and
// the same zendarc.ini as the window.
#include "cli/CliProgram.h"
#include "platform/SettingsLocation.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zendarc-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::CliProgram program(
        {settingsFileInUse(), timeline::LocalClock(), QDateTime::currentDateTime()}, out, err);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int code = program.run(arguments);
    out.flush();
    err.flush();
    return code;
}

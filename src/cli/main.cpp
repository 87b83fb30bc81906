// zendarc-cli: the recordings' timeline and clip export for scripts, on the same cores and
// the same zendarc.ini as the window.
#include "cli/CliProgram.h"
#include "cli/StandardOutput.h"
#include "platform/SettingsLocation.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    const cli::StandardOutput standardOutput;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zendarc-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::CliProgram program(
        {settingsFileInUse(), timeline::LocalClock(), QDateTime::currentDateTime()}, out, err);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    int code = program.run(arguments);
    if (const std::optional<QString> lost = standardOutput.lostOutput(out)) {
        err << QStringLiteral("zendarc-cli: De uitvoer kon niet geschreven worden: ") << *lost
            << QStringLiteral(".\n");
        if (code == cli::Success)
            code = cli::Failed;
    }
    err.flush();
    return code;
}

#include "app/Main.h"

#include "app/Program.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "platform/SettingsLocation.h"
#include "ui/BoxMessageService.h"
#include "ui/Clock.h"
#include "ui/DialogRunner.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>

namespace {

// The program with the services a user meets: message boxes, modal dialogs, the real
// clock. Members are destroyed in reverse, so the program goes before its services.
struct RunningProgram {
    SystemClock clock;
    BoxMessageService messages;
    ModalDialogRunner dialogs;
    std::unique_ptr<Program> program;
};

// Qt's own texts (standard buttons, the folder dialog's views) in Dutch, as the rest of the
// program; without the translation files they stay in English.
void useDutchQtTexts() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace

void Main() {
    useDutchQtTexts();
    auto* running = new RunningProgram;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [running] { delete running; });

    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    QCoreApplication::processEvents();

    running->program = std::make_unique<Program>(
        ProgramServices{running->messages, running->dialogs, running->clock, settingsFileInUse()});
    frmMain& mainWindow = running->program->mainWindow();
    mainWindow.Form_Load(splash);
    mainWindow.show();
}

#include "Main.h"

#include "AppState.h"
#include "BoxMessageService.h"
#include "CdWriterFactory.h"
#include "CdWriterHost.h"
#include "CdWriterWindowOpener.h"
#include "Clock.h"
#include "DialogRunner.h"
#include "ExportDialog.h"
#include "FfmpegAudioEditor.h"
#include "Global.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>

namespace {

// Everything the running program is made of, in the order it must be built; members are
// destroyed in reverse, so the windows go before the editor and the services they use.
struct Program {
    SystemClock clock;
    BoxMessageService messages;
    ModalDialogRunner dialogs;
    AppState state;
    FfmpegAudioEditor editor;
    std::unique_ptr<CdWriterWindowOpener> cdWriterWindow;
    std::unique_ptr<frmMain> mainWindow;
};

} // namespace

namespace {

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
    auto* program = new Program;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [program] { delete program; });

    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    QCoreApplication::processEvents();

    program->mainWindow = std::make_unique<frmMain>(
        MainWindowServices{program->editor, program->messages, program->clock, program->dialogs,
                           program->state, SettingsFilePath()});
    program->mainWindow->Form_Load(splash);
    program->mainWindow->show();
}

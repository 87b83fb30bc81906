#include "app/PlayerSpeedControl.h"

#include "audio/api/AudioEditor.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

PlayerSpeedControl::PlayerSpeedControl(QToolButton& button, AudioEditor& editor,
                                       MessageService& messages, QString settingsFile)
    : QObject(&button), button_(button), editor_(editor), messages_(messages),
      settingsFile_(std::move(settingsFile)) {
    auto* menu = new QMenu(&button_);
    menu->setObjectName(QStringLiteral("mnuSnelheid"));
    speeds_ = new QActionGroup(menu);
    for (const double speed : editor_.playbackSpeeds()) {
        QAction* action = menu->addAction(speedText(speed));
        action->setObjectName(QStringLiteral("mnuSnelheid%1").arg(speed * 100));
        action->setCheckable(true);
        action->setData(speed);
        speeds_->addAction(action);
        connect(action, &QAction::triggered, this, [this, speed] { choose(speed); });
    }
    menu->addSeparator();
    // The keys work in the whole window, so the window holds these two as well.
    const auto step = [&](const QString& name, const QString& text, Qt::Key key,
                          void (PlayerSpeedControl::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        button_.addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    step(QStringLiteral("mnuLangzamer"), QStringLiteral("Langzamer"), Qt::Key_BracketLeft,
         &PlayerSpeedControl::slower);
    step(QStringLiteral("mnuSneller"), QStringLiteral("Sneller"), Qt::Key_BracketRight,
         &PlayerSpeedControl::faster);
    menu->addSeparator();
    skipSilence_ = menu->addAction(QStringLiteral("Stilte overslaan"));
    skipSilence_->setObjectName(QStringLiteral("mnuStilteOverslaan"));
    skipSilence_->setCheckable(true);
    skipSilence_->setToolTip(
        QStringLiteral("Sla stiltes van meer dan twee seconden over tot op een halve seconde"));
    connect(skipSilence_, &QAction::triggered, this, &PlayerSpeedControl::setSkipSilence);

    button_.setMenu(menu);
    button_.setPopupMode(QToolButton::InstantPopup);
    button_.setToolTip(QStringLiteral("Afspeelsnelheid (toetsen [ en ])"));
    show();
}

QString PlayerSpeedControl::speedText(double speed) {
    return QLocale(QLocale::Dutch).toString(speed, 'g', 3) + QChar(0x00D7);
}

void PlayerSpeedControl::load(const ZendarcSettings& settings) {
    QString stored = settings.playbackSpeed.trimmed();
    stored.replace(u',', u'.');
    bool isNumber = false;
    const double speed = QLocale::c().toDouble(stored, &isNumber);
    editor_.setPlaybackSpeed(isNumber && editor_.playbackSpeeds().contains(speed) ? speed : 1.0);
    editor_.setSkipSilence(settings.skipSilence);
    show();
}

void PlayerSpeedControl::choose(double speed) {
    if (!editor_.playbackSpeeds().contains(speed))
        return;
    editor_.setPlaybackSpeed(speed);
    show();
    if (const zendarc::Result<void> saved = ZendarcSettings::writePlaybackSpeed(
            settingsFile_, QLocale::c().toString(speed, 'g', 3));
        !saved)
        tellNotStored(QStringLiteral("De afspeelsnelheid"),
                      zendarc::reportFailure(saved.failure()));
}

void PlayerSpeedControl::slower() {
    const QList<double> speeds = editor_.playbackSpeeds();
    const qsizetype at = speeds.indexOf(editor_.playbackSpeed());
    if (at > 0)
        choose(speeds[at - 1]);
}

void PlayerSpeedControl::faster() {
    const QList<double> speeds = editor_.playbackSpeeds();
    const qsizetype at = speeds.indexOf(editor_.playbackSpeed());
    if (at >= 0 && at + 1 < speeds.size())
        choose(speeds[at + 1]);
}

void PlayerSpeedControl::setSkipSilence(bool on) {
    editor_.setSkipSilence(on);
    show();
    if (const zendarc::Result<void> saved = ZendarcSettings::writeSkipSilence(settingsFile_, on);
        !saved)
        tellNotStored(QStringLiteral("De instelling \"Stilte overslaan\""),
                      zendarc::reportFailure(saved.failure()));
}

void PlayerSpeedControl::show() {
    const double speed = editor_.playbackSpeed();
    button_.setText(speedText(speed));
    for (QAction* action : speeds_->actions())
        action->setChecked(action->data().toDouble() == speed);
    skipSilence_->setChecked(editor_.skipsSilence());
}

void PlayerSpeedControl::tellNotStored(const QString& what, const QString& reason) {
    messages_.show(
        button_.window(),
        QStringLiteral("%1 kon niet bewaard worden in %2: %3").arg(what, settingsFile_, reason),
        QStringLiteral("Instellingen"), MessageIcon::Exclamation);
}

// The player's speed: a button that shows it ("1,5×") and whose menu offers the editor's
// speeds, one slower and one faster (also on the keys [ and ] anywhere in the window) and
// "Stilte overslaan". Each choice goes to the editor at once, also while it plays, and is
// kept in the settings file, from which the next start reads it back.
#pragma once

#include <QObject>
#include <QString>

class AudioEditor;
class MessageService;
class QAction;
class QActionGroup;
class QToolButton;
class QWidget;
struct ZendarcSettings;

class PlayerSpeedControl : public QObject {
    Q_OBJECT
public:
    // The button is the window's; the keys act in the window that holds it.
    PlayerSpeedControl(QToolButton& button, AudioEditor& editor, MessageService& messages,
                       QString settingsFile);

    // Takes the speed and the silence skip from the settings: a stored speed the editor does
    // not offer, or no number, plays at normal speed.
    void load(const ZendarcSettings& settings);

    void choose(double speed);
    void slower();
    void faster();
    void setSkipSilence(bool on);

    // A speed as the button shows it: "0,75×", "2×".
    static QString speedText(double speed);

private:
    void show();
    void tellNotStored(const QString& what, const QString& reason);

    QToolButton& button_;
    AudioEditor& editor_;
    MessageService& messages_;
    QString settingsFile_;
    QActionGroup* speeds_ = nullptr;
    QAction* skipSilence_ = nullptr;
};

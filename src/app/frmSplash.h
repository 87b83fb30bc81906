// The splash window, also the About window: the splash picture with the product name, a
// notice, the version and the settings file in use. A key press or a click on the picture
// closes it; it unloads when it closes.
#pragma once

#include "platform/SettingsLocation.h"

#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(const QString& settingsFile = settingsFileInUse(),
                       QWidget* parent = nullptr);

    // Major, minor and revision of the program, each a plain number: "1.2.0".
    static QString VersionText();

    // The line naming the settings file: "Instellingen: " and its path.
    static QString SettingsText(const QString& settingsFile);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* splashPicture_;
    QLabel* productNameLabel_;
    QLabel* warningLabel_;
    QLabel* versionLabel_;
    QLabel* settingsLabel_;
    QWidget* logoArea_;
};

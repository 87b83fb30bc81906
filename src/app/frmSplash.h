// The splash window, also the About window: the splash picture with the product name, a
// notice and the version. A key press or a click on the picture closes it; it unloads when
// it closes.
#pragma once

#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Major, minor and revision of the program, each a plain number: "1.2.0".
    static QString VersionText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* imgSplash;
    QLabel* Label1;
    QLabel* lblWarning;
    QLabel* lblVersion;
    QWidget* imgLogo;
};

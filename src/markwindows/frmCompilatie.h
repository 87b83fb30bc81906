// "Exporteren als één bestand ...": where the chosen marks go as one WAV file, the pause
// between the pieces (0 to 5 seconds) and whether a proof of origin goes beside it. It only
// collects the choices; "Bladeren ..." opens a file dialog through the dialog runner.
#pragma once

#include <QDialog>

class DialogRunner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QDoubleSpinBox;

class frmCompilatie : public QDialog {
    Q_OBJECT
public:
    // summary: what is exported, "3 markeringen, samen 00:02:30"; target: the file offered.
    frmCompilatie(const QString& summary, const QString& target, DialogRunner& dialogs,
                  QWidget* parent = nullptr);

    QString target() const;
    double pauseSeconds() const;
    bool withEvidence() const;

    QLineEdit* txtBestand = nullptr;
    QDoubleSpinBox* spnPauze = nullptr;
    QCheckBox* chkControle = nullptr;
    QPushButton* cmdBladeren = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuleren = nullptr;

private:
    void browse();

    DialogRunner& dialogs_;
};

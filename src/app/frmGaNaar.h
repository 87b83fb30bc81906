// The "Ga naar tijd" dialog: a date as the calendar shows it (or ISO) and a time of day.
// It only collects the two texts; the main window reads them once it is accepted.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmGaNaar : public QDialog {
    Q_OBJECT
public:
    // date: the text the date box starts with, the calendar's date.
    explicit frmGaNaar(const QString& date, QWidget* parent = nullptr);

    QString dateText() const;
    QString timeText() const;

    QLineEdit* txtDatum = nullptr;
    QLineEdit* txtTijd = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuleren = nullptr;
};

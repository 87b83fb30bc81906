// The dialog of one mark: where it starts and, for a range, where it ends, as dates and times
// of the clock, and its note. It only collects the texts; draft() reads them as a mark's
// draft, or says what is wrong with them.
#pragma once

#include "operations/MarkEditing.h"
#include "result/Result.h"
#include "units/LocalClock.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmMarkering : public QDialog {
    Q_OBJECT
public:
    // from and to as dateTimeText writes them; to empty for a moment.
    frmMarkering(const QString& title, const QString& from, const QString& to, const QString& note,
                 QWidget* parent = nullptr);

    // The typed range and note; an empty end makes a moment.
    zendarc::Result<operations::MarkDraft> draft(const units::LocalClock& clock) const;

    QLineEdit* txtVan = nullptr;
    QLineEdit* txtTot = nullptr;
    QLineEdit* txtNotitie = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuleren = nullptr;
};

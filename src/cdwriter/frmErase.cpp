#include "cdwriter/frmErase.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/rules/ElapsedTime.h"
#include "ui/Clock.h"
#include "ui/Controls.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

frmErase::frmErase(CdWriterHost& host, CdServices services, QWidget* parent)
    : UnloadOnCloseDialog(parent), host_(host), services_(services) {
    Controls::makeFixedDialog(*this, u"frmErase"_s, u"Wissen"_s, Twips::size(4920, 2145));
    Controls::useDialogFont(*this);

    quickEraseOption_ = Controls::option(this, u"optEraseQuick"_s, u"Snel wissen (+/-  2 min)"_s,
                                         Twips::rect(120, 120, 3195, 285));
    quickEraseOption_->setChecked(true);
    fullEraseOption_ =
        Controls::option(this, u"optEraseFull"_s, u"Volledig wissen     (+/- 20 min)"_s,
                         Twips::rect(120, 450, 3195, 285));
    eraseButton_ =
        Controls::button(this, u"cmdErase"_s, u"Wissen"_s, Twips::rect(3480, 120, 1320, 375));
    elapsedTimeLabel_ =
        Controls::label(this, u"lblEraseTime"_s, u"00:00:00"_s, Twips::rect(3480, 600, 1320, 255));
    elapsedTimeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusCaption_ =
        Controls::label(this, u"Label1"_s, u"Status:"_s, Twips::rect(120, 900, 1200, 255));
    statusLabel_ = Controls::valueLabel(this, u"lblEraseStatus"_s, u"Wist CD-RW"_s,
                                        Twips::rect(30, 1170, 4860, 315), Qt::AlignHCenter);
    statusLabel_->setAutoFillBackground(true);
    QPalette statusPalette = statusLabel_->palette();
    statusPalette.setColor(QPalette::Window, Qt::white);
    statusLabel_->setPalette(statusPalette);
    cannotStopLabel_ =
        Controls::label(this, u"lblEraseCannotStop"_s,
                        u"Wissen kan niet gestopt worden; de schrijver maakt het zelf af."_s,
                        Twips::rect(120, 1560, 4680, 480));
    cannotStopLabel_->setWordWrap(true);
    cannotStopLabel_->hide();

    connect(eraseButton_, &QPushButton::clicked, this, &frmErase::cmdErase_Click);
    // Queued, so that the CD writer window has handled the error (and set errOperation)
    // before this dialog looks at it.
    connect(&host_.pWriter(), &CdWriter::ErrorEx, this, &frmErase::writerErrorDuringErase,
            Qt::QueuedConnection);
}

void frmErase::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    // Shown again while an erase runs (after the close box hid it): keep its display.
    if (isErasing())
        return;
    elapsedTimeLabel_->hide();
    cannotStopLabel_->hide();
    Controls::setText(statusLabel_, QString());
}

void frmErase::cmdErase_Click() {
    eraseButton_->setEnabled(false);
    Controls::setText(elapsedTimeLabel_, QString());
    elapsedTimeLabel_->show();
    cannotStopLabel_->show();
    Controls::setText(statusLabel_, u"Begint met het wissen van de CD-RW, even geduld AUB ..."_s);
    setCursor(Qt::WaitCursor);
    repaint();

    eraseStart_ = services_.clock.now();
    blinkingStatus_.restart(false);
    state_ = State::Erasing;

    host_.setErrOperation(false);
    host_.pWriter().StartErase(quickEraseOption_->isChecked());
    if (host_.errOperation() && state_ == State::Erasing)
        EndErase();
}

void frmErase::OperationProgress(short percent) {
    // Progress that belongs to no erase of this dialog (before its start, or after its end).
    if (state_ != State::Erasing)
        return;
    unsetCursor();
    if (host_.errOperation()) {
        EndErase();
        return;
    }
    const QPointer<frmErase> alive(this);
    ShowEraseTime();
    // The pending events that ShowEraseTime let run may have ended the erase, or closed the
    // CD writer window and with it this dialog.
    if (!alive)
        return;
    repaint();
    if (state_ != State::Erasing || percent < 100)
        return;
    state_ = State::Finishing;
    Controls::setText(statusLabel_, QString());
    repaint();
    services_.messages.show(isVisible() ? this : parentWidget(), u"CD-RW is gewist!"_s);
    EndErase();
}

void frmErase::ShowEraseTime() {
    const QDateTime now = services_.clock.now();
    Controls::setText(elapsedTimeLabel_, ElapsedTime::text(eraseStart_.msecsTo(now)));
    BlinkStatus(u"Wist CD-RW"_s);
    // Hidden by the close box, the dialog no longer holds the CD writer window modal and has
    // nothing to keep responsive; the main event loop handles the window's events then, so
    // that closing the window (which releases the writer and this dialog) never runs inside
    // a progress event.
    if (isVisible())
        QCoreApplication::processEvents();
}

void frmErase::BlinkStatus(const QString& text) {
    if (const auto line = blinkingStatus_.step(text, services_.clock.now()))
        Controls::setText(statusLabel_, *line);
}

void frmErase::EndErase() {
    state_ = State::Idle;
    Controls::setText(statusLabel_, QString());
    elapsedTimeLabel_->hide();
    cannotStopLabel_->hide();
    eraseButton_->setEnabled(true);
    // An erase that fails at its start gets no progress event, which would restore it.
    unsetCursor();
    host_.RefreshDiscInfo();
    host_.setErrOperation(false);
    hide();
    workEnded();
}

// A writer that stops the erase on an error may send no further progress; without this
// the dialog would wait for ever with "Wissen" disabled.
void frmErase::writerErrorDuringErase() {
    if (state_ == State::Erasing && host_.errOperation() &&
        host_.pWriter().CurrentOperation() != CdWriter::OperationErasing)
        EndErase();
}

#include "cdwriter/frmErase.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/DiscDialogControls.h"
#include "cdwriter/DiscDialogTexts.h"
#include "ui/Clock.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using DiscDialogControls::setText;
using DiscDialogControls::twips;

frmErase::frmErase(CdWriterHost& host, CdServices services, QWidget* parent)
    : UnloadOnCloseDialog(parent), m_host(host), m_services(services) {
    DiscDialogControls::makeFixedDialog(*this, u"frmErase"_s, u"Wissen"_s, 4920, 1605);

    optEraseQuick = DiscDialogControls::addOption(
        this, u"optEraseQuick"_s, u"Snel wissen (+/-  2 min)"_s, twips(120, 120, 3195, 285));
    optEraseQuick->setChecked(true);
    optEraseFull = DiscDialogControls::addOption(
        this, u"optEraseFull"_s, u"Volledig wissen     (+/- 20 min)"_s, twips(120, 450, 3195, 285));
    cmdErase = DiscDialogControls::addButton(this, u"cmdErase"_s, u"Wissen"_s,
                                             twips(3480, 120, 1320, 375));
    lblEraseTime = DiscDialogControls::addLabel(this, u"lblEraseTime"_s, u"00:00:00"_s,
                                                twips(3480, 600, 1320, 255));
    lblEraseTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 =
        DiscDialogControls::addLabel(this, u"Label1"_s, u"Status:"_s, twips(120, 900, 1200, 255));
    lblEraseStatus = DiscDialogControls::addValueLabel(
        this, u"lblEraseStatus"_s, u"Wist CD-RW"_s, twips(30, 1170, 4860, 315), Qt::AlignHCenter);
    lblEraseStatus->setAutoFillBackground(true);
    QPalette statusPalette = lblEraseStatus->palette();
    statusPalette.setColor(QPalette::Window, Qt::white);
    lblEraseStatus->setPalette(statusPalette);

    connect(cmdErase, &QPushButton::clicked, this, &frmErase::cmdErase_Click);
    // Queued, so that the CD writer window has handled the error (and set errOperation)
    // before this dialog looks at it.
    connect(&m_host.pWriter(), &CdWriter::ErrorEx, this, &frmErase::writerErrorDuringErase,
            Qt::QueuedConnection);
}

void frmErase::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    // Shown again while an erase runs (after the close box hid it): keep its display.
    if (isErasing())
        return;
    lblEraseTime->hide();
    setText(lblEraseStatus, QString());
}

void frmErase::cmdErase_Click() {
    cmdErase->setEnabled(false);
    setText(lblEraseTime, QString());
    lblEraseTime->show();
    setText(lblEraseStatus, u"Begint met het wissen van de CD-RW, even geduld AUB ..."_s);
    setCursor(Qt::WaitCursor);
    repaint();

    m_eraseStart = m_services.clock.now();
    m_lastBlink.reset();
    m_blinkBlank = false;
    m_state = State::Erasing;

    m_host.setErrOperation(false);
    m_host.pWriter().StartErase(optEraseQuick->isChecked());
    if (m_host.errOperation() && m_state == State::Erasing)
        EndErase();
}

void frmErase::OperationProgress(short percent) {
    // Progress that belongs to no erase of this dialog (before its start, or after its end).
    if (m_state != State::Erasing)
        return;
    unsetCursor();
    if (m_host.errOperation()) {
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
    if (m_state != State::Erasing || percent < 100)
        return;
    m_state = State::Finishing;
    setText(lblEraseStatus, QString());
    repaint();
    m_services.messages.show(isVisible() ? this : parentWidget(), u"CD-RW is gewist!"_s);
    EndErase();
}

void frmErase::ShowEraseTime() {
    const QDateTime now = m_services.clock.now();
    setText(lblEraseTime, DiscDialogTexts::elapsedText(m_eraseStart.msecsTo(now)));
    BlinkStatus(u"Wist CD-RW"_s);
    // Hidden by the close box, the dialog no longer holds the CD writer window modal and has
    // nothing to keep responsive; the main event loop handles the window's events then, so
    // that closing the window (which releases the writer and this dialog) never runs inside
    // a progress event.
    if (isVisible())
        QCoreApplication::processEvents();
}

void frmErase::BlinkStatus(const QString& text) {
    const QDateTime now = m_services.clock.now();
    if (!DiscDialogTexts::blinkDue(now, m_lastBlink))
        return;
    if (m_blinkBlank) {
        setText(lblEraseStatus, text);
        m_blinkBlank = false;
    } else {
        setText(lblEraseStatus, QString());
        m_blinkBlank = true;
    }
    m_lastBlink = now;
}

void frmErase::EndErase() {
    m_state = State::Idle;
    setText(lblEraseStatus, QString());
    lblEraseTime->hide();
    cmdErase->setEnabled(true);
    // An erase that fails at its start gets no progress event, which would restore it.
    unsetCursor();
    m_host.RefreshDiscInfo();
    m_host.setErrOperation(false);
    hide();
    workEnded();
}

// A writer that stops the erase on an error may send no further progress; without this
// the dialog would wait for ever with "Wissen" disabled.
void frmErase::writerErrorDuringErase() {
    if (m_state == State::Erasing && m_host.errOperation() &&
        m_host.pWriter().CurrentOperation() != CdWriter::OperationErasing)
        EndErase();
}

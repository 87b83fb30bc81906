#include "cdwriter/DiscDialogsFixture.h"

#include "cdwriter/frmMainCD.h"
#include "support/doubles/FixedClock.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace discdialogs_test {

void CountingRecorder::ReadDiscInfo() {
    ++discReads;
    VirtualRecorder::ReadDiscInfo();
}

int CountingRecorder::CurrentDrive() const {
    return reportNoCurrentDrive ? 0 : VirtualRecorder::CurrentDrive();
}

// The flag is cleared before the base call, so a CurrentDrive() query made during the change
// already gets the real answer instead of 0.
void CountingRecorder::setCurrentDrive(int drive) {
    reportNoCurrentDrive = false;
    VirtualRecorder::setCurrentDrive(drive);
}

// The argument of value_or is evaluated in either case, so the base is queried even when
// `operationShown` replaces its answer.
int CountingRecorder::CurrentOperation() const {
    return operationShown.value_or(VirtualRecorder::CurrentOperation());
}

// The kind is noted before the base starts, so it is known even if the erase does not get going.
void CountingRecorder::StartErase(bool quick) {
    lastEraseQuick = quick;
    VirtualRecorder::StartErase(quick);
}

CdWindowRig::CdWindowRig(const std::vector<DriveSetup>& drives, double paceFactor,
                         const QString& accessDeniedDrives)
    : clock(QDateTime(QDate(2026, 12, 18), QTime(11, 0, 0))) {
    config_.paceFactor = paceFactor;
    config_.accessDeniedDrives = accessDeniedDrives;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const QString path = root_.filePath(u"drive%1"_s.arg(i + 1));
        QDir().mkpath(path);
        VirtualDrive drive = VirtualRecorder::folderDrive(path);
        drive.product = drives[i].product;
        drive.letter = drives[i].letter;
        drive.bufferSize = drives[i].bufferSize;
        drive.burnProof = drives[i].burnProof;
        config_.drives.push_back(drive);
        if (drives[i].disc)
            drives[i].disc->save(VirtualRecorder::discFile(path));
    }
    window_ = std::make_unique<frmMainCD>(
        [this] {
            auto recorder = std::make_unique<CountingRecorder>(config_);
            recorder_ = recorder.get();
            return recorder;
        },
        CdServices{messages, clock, dialogs}, [] { return QString(); });
}

CdWindowRig::~CdWindowRig() {
    if (window_)
        window_->close();
}

void CdWindowRig::open() {
    window_->show();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window_.get(), &activate);
}

void CdWindowRig::trigger(const QString& menuItem) {
    QAction* action = window_->findChild<QAction*>(menuItem);
    Q_ASSERT(action);
    action->trigger();
}

QString CdWindowRig::folder(int drive) const {
    return config_.drives[static_cast<std::size_t>(drive - 1)].folder;
}

QString CdWindowRig::panelText(int panel) const {
    static const QStringList names = {u"Disc Type"_s, u"Disk Status"_s, u"Used Space"_s,
                                      u"Estimated Used Space"_s, u"Disc total size (ATIP)"_s};
    const auto* label = window_->findChild<QLabel*>(names.value(panel - 1));
    return label ? label->text() : QString();
}

// Compares needed with current widths, so the dialog must have its final size when this is called.
// Wrapping labels are left out because a long text makes them taller, not wider.
QStringList controlsCutShort(const QWidget& dialog) {
    QStringList cut;
    const auto check = [&](const QWidget* control, int needed) {
        if (needed > control->width())
            cut.append(control->objectName());
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->wordWrap())
            check(label, label->sizeHint().width());
    for (const QRadioButton* option : dialog.findChildren<QRadioButton*>())
        check(option, option->sizeHint().width());
    // A button's size hint has a minimum width of the style's; the caption needs less.
    constexpr int ButtonMargin = 8;
    // With the margin of 8, a caption 70 pixels wide needs a button of at least 78.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        check(button, button->fontMetrics().horizontalAdvance(button->text()) + ButtonMargin);
    return cut;
}

// A control that is none of the three kinds leaves `shown` empty, and its accessible name is then
// expected to be empty too. A missing control is reported as a failure, and the test goes on with
// an empty text.
QString captionOf(const QWidget& dialog, const char* objectName) {
    const auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(objectName));
    if (!control) {
        ADD_FAILURE() << "no control " << objectName;
        return {};
    }
    QString shown;
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        shown = frame->title();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        shown = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        shown = button->text();
    EXPECT_EQ(control->accessibleName(), shown) << objectName;
    return shown;
}

bool pumpUntil(const std::function<bool()>& done, FixedClock* clock, qint64 stepMs) {
    const QDeadlineTimer limit(30'000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        // The clock moves before the events run, so handlers in this round see the new time. With
        // a step of 1000, 61 rounds show as 00:01:01 however quickly they pass; the 30-second
        // limit still counts real time.
        if (clock)
            clock->advanceMs(stepMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace discdialogs_test

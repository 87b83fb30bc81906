#include "cdwriter/CdWindowFixture.h"

#include "cdwriter/RectangleShape.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/rules/DiscPanels.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace cdwindow_test {

CountedRecorder::CountedRecorder(Config config, RecorderCounts& counts)
    : VirtualRecorder(std::move(config)), counts_(counts) {
    ++counts_.created;
}

void CountedRecorder::ScanDrives() {
    ++counts_.scans;
    if (counts_.duringScan)
        counts_.duringScan();
    VirtualRecorder::ScanDrives();
}

void CountedRecorder::ReadDiscInfo() {
    ++counts_.discReads;
    if (counts_.duringDiscRead)
        counts_.duringDiscRead();
    VirtualRecorder::ReadDiscInfo();
}

void CountedRecorder::Shutdown() {
    ++counts_.shutdowns;
    VirtualRecorder::Shutdown();
}

CdWindowTest::CdWindowTest() {
    config.paceFactor = 0;
    opener = std::make_unique<CdWriterWindowOpener>(
        [this] {
            auto writer = std::make_unique<CountedRecorder>(config, counts);
            recorder_ = writer.get();
            return writer;
        },
        CdServices{messages, clock, dialogs}, [this] { return currentRecording; });
}

// Destroying the opener here, in the destructor body, happens while `counts` and the other members
// still exist; the recorder holds a reference to `counts`, and both lambdas capture `this`.
CdWindowTest::~CdWindowTest() {
    opener.reset();
}

// The folder number is taken before the push, so the first drive lives in "drive1". The result
// refers to an element of `config.drives`: finish adjusting it before adding another drive, which
// may move the elements.
VirtualDrive& CdWindowTest::addDrive(std::optional<VirtualDisc> disc) {
    const QString folder = root.filePath(u"drive%1"_s.arg(config.drives.size() + 1));
    QDir().mkpath(folder);
    if (disc)
        disc->save(VirtualRecorder::discFile(folder));
    config.drives.push_back(VirtualRecorder::folderDrive(folder));
    return config.drives.back();
}

QString CdWindowTest::writeWav(const QString& name, int seconds) {
    constexpr quint32 rate = 44100;
    constexpr quint16 channels = 2;
    constexpr quint16 bits = 16;
    // One second takes 44100 * 2 * 16 / 8 = 176400 bytes. The product is formed in 32 bits before
    // the division, so it fits for up to 3043 seconds.
    const quint32 dataBytes = static_cast<quint32>(seconds) * rate * channels * bits / 8;
    QByteArray header;
    const auto put32 = [&header](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        header.append(bytes, 4);
    };
    const auto put16 = [&header](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        header.append(bytes, 2);
    };
    header.append("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36, so one
    // second of sound stores 176436.
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    // The format chunk is 16 bytes long, the sum of the six fields that follow, and format 1 is
    // plain PCM.
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * bits / 8);
    put16(channels * bits / 8);
    put16(bits);
    header.append("data");
    put32(dataBytes);

    const QString path = root.filePath(name);
    QFile file(path);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    file.write(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    return path;
}

frmMainCD& CdWindowTest::open() {
    opener->open();
    EXPECT_TRUE(pumpUntil([this] { return window().hasWriter(); }));
    return window();
}

frmMainCD& CdWindowTest::window() const {
    frmMainCD* shown = opener->window();
    EXPECT_NE(shown, nullptr);
    return *shown;
}

// close() only posts the deletion; delivering the deferred deletes here completes it without a
// running event loop. References obtained from open(), window() or recorder() must not be used
// afterwards.
void CdWindowTest::closeWindow() {
    window().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString CdWindowTest::panel(int number) const {
    const QString& name = DiscPanels::names()[static_cast<std::size_t>(number - 1)];
    const auto* label = window().findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << number;
    EXPECT_EQ(label->accessibleName(), label->text()) << number;
    return label->text();
}

QStringList CdWindowTest::rows() const {
    const auto* list = window().findChild<QTreeWidget*>(u"ListView1"_s);
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result.append(list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1));
    return result;
}

int CdWindowTest::selectedRow() const {
    const auto* list = window().findChild<QTreeWidget*>(u"ListView1"_s);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return 0;
    EXPECT_EQ(selected.size(), 1);
    return list->indexOfTopLevelItem(selected.first()) + 1;
}

void CdWindowTest::selectRow(int row) const {
    auto* list = window().findChild<QTreeWidget*>(u"ListView1"_s);
    list->setCurrentItem(list->topLevelItem(row - 1));
}

int CdWindowTest::barWidth(const char* shape) const {
    const auto* bar = window().findChild<RectangleShape*>(QString::fromLatin1(shape));
    EXPECT_NE(bar, nullptr) << shape;
    return bar->widthTwips();
}

// QPushButton::click() silently does nothing on a disabled button, so the enabled check turns a
// click without effect into a failure. A failed ASSERT leaves only this helper; the calling test
// goes on.
void CdWindowTest::click(const char* button) const {
    auto* pushButton = window().findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(pushButton, nullptr) << button;
    ASSERT_TRUE(pushButton->isEnabled()) << button;
    pushButton->click();
}

QAction* CdWindowTest::action(const char* name) const {
    return window().findChild<QAction*>(QString::fromLatin1(name));
}

QMenu* CdWindowTest::menu(const char* name) const {
    return window().findChild<QMenu*>(QString::fromLatin1(name));
}

void CdWindowTest::trigger(const char* menuItem) const {
    QAction* item = action(menuItem);
    ASSERT_NE(item, nullptr) << menuItem;
    ASSERT_TRUE(item->isEnabled()) << menuItem;
    item->trigger();
}

void CdWindowTest::answerFileDialog(const QString& path) {
    // The path is captured by value because the action runs later, when the dialog is shown. A
    // dialog of another type makes the reference cast throw.
    dialogs.enqueue([path](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        if (path.isEmpty()) {
            files.reject();
            return;
        }
        files.selectFile(path);
        // QFileDialog declares accept() protected, while QDialog has it public; the call through
        // the base still reaches the override.
        static_cast<QDialog&>(files).accept();
    });
}

QString CdWindowTest::decimal(const char* withPoint) {
    return QString::fromLatin1(withPoint).replace(u'.', QLocale::system().decimalPoint());
}

// The condition is tested before the time limit, so one that already holds returns true without
// processing an event. The limit is 30 seconds of real time, unaffected by the fixture's
// FixedClock.
bool pumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer limit(30'000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace cdwindow_test

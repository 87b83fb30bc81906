// A virtual recorder whose disc file is damaged, seen through the CD writer window: the disc
// is shown as not recognised, and the window refuses to write or erase it.
#include "cdwriter/CdWindowFixture.h"
#include "cdwriter/frmMainCD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace cdwindow_test;

namespace {

QByteArray bytesOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class DamagedDiscFile : public CdWindowTest {};

TEST_F(DamagedDiscFile, isShownUnrecognisedAndTheWindowRefusesToWriteOrEraseIt) {
    addDrive(std::nullopt);
    const QString folder = config.drives.back().folder;
    // An emptied disc file beside the image of a closed CD-RW that it described.
    QFile disc(VirtualRecorder::discFile(folder));
    ASSERT_TRUE(disc.open(QIODevice::WriteOnly));
    disc.close();
    QFile image(VirtualRecorder::binFile(folder));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(300 * 2352, '\x5a'));
    image.close();

    open();
    EXPECT_EQ(panel(1), u"Schijf niet herkend"_s);
    messages.clear();
    click("cmdWriteNow");
    EXPECT_EQ(messages.texts(), QStringList{u"De CD kan niet beschreven worden "_s});
    EXPECT_TRUE(dialogs.shownDialogs().isEmpty());
    messages.clear();
    trigger("mnuCDErase");
    EXPECT_EQ(messages.texts(),
              QStringList{u"De schijf kan niet gewist worden ! Plaats een CD-RW schijf."_s});
    EXPECT_TRUE(dialogs.shownDialogs().isEmpty());
    closeWindow();

    EXPECT_EQ(QFileInfo(VirtualRecorder::discFile(folder)).size(), 0);
    EXPECT_EQ(bytesOf(VirtualRecorder::binFile(folder)), QByteArray(300 * 2352, '\x5a'));
}

} // namespace

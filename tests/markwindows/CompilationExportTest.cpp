// "Exporteren als één bestand ...": the dialog's offer (what is exported, the file, a pause of
// a second within 0 to 5, no proof), an existing file kept on "Nee" without an export
// started, and a moment among the marks refused by the operation with the mark named.
#include "markwindows/CompilationExport.h"

#include "markwindows/MarkWindowFixture.h"
#include "markwindows/frmCompilatie.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NoLengths : public timeline::DurationSource {
public:
    zendarc::Result<timeline::SourceLength> lengthOf(const QString&) override {
        return zendarc::Failure{"onleesbaar", {}};
    }
};

struct CompilationExportTest : testing::Test, MarkWindowFixture {
    operations::WorkQueue queue;
    NoLengths lengths;
    CompilationExport compilation{CompilationServices{
        messages, dialogs, queue, lengths, [this] { return root.filePath(u"opnames"_s); },
        [] { return u"Radio Proef"_s; }, clock}};
    QString target() const { return root.filePath(u"uit/samen.wav"_s); }
    void runToEnd() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !compilation.isRunning(); }, 30'000));
    }
};

} // namespace

TEST_F(CompilationExportTest, OffersTheFileAndAPauseAndKeepsAnExistingFileOnNo) {
    const std::vector<usermarks::Mark> marks{
        add("17-12-2026 08:15", "17-12-2026 08:16", u"interview"_s),
        add("17-12-2026 09:00", "17-12-2026 09:00:30", u"jingle"_s)};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target()).path()));
    QFile existing(target());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("eerder");
    existing.close();
    dialogs.enqueue([this](QDialog& dialog) {
        auto& form = dynamic_cast<frmCompilatie&>(dialog);
        EXPECT_EQ(form.findChild<QLabel*>(u"lblWat"_s)->text(), u"2 markeringen, samen 00:01:30"_s);
        EXPECT_EQ(form.txtBestand->text(), QDir::currentPath() + u"/compilatie.wav"_s);
        EXPECT_EQ(form.spnPauze->value(), 1.0);
        EXPECT_EQ(form.spnPauze->minimum(), 0.0);
        EXPECT_EQ(form.spnPauze->maximum(), 5.0);
        EXPECT_FALSE(form.chkControle->isChecked());
        form.txtBestand->setText(target());
        dialog.accept();
    });
    compilation.start(nullptr, marks);
    EXPECT_FALSE(compilation.isRunning());
    EXPECT_EQ(messages.texts(),
              QStringList{u"Het bestand "_s + target() + u" bestaat al. Wilt u het vervangen?"_s});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "eerder");
}

TEST_F(CompilationExportTest, AMomentIsRefusedByName) {
    const std::vector<usermarks::Mark> marks{
        add("17-12-2026 08:15", "17-12-2026 08:16", u"interview"_s),
        add("17-12-2026 08:20", nullptr, u"klacht"_s)};
    dialogs.enqueue([this](QDialog& dialog) {
        dynamic_cast<frmCompilatie&>(dialog).txtBestand->setText(target());
        dialog.accept();
    });
    compilation.start(nullptr, marks);
    runToEnd();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().front().startsWith(u"De markering "_s))
        << messages.texts().front().toStdString();
    EXPECT_TRUE(messages.texts().front().contains(u"klacht"_s));
    EXPECT_TRUE(messages.texts().front().contains(u"is een moment"_s));
    EXPECT_FALSE(QFileInfo::exists(target()));
}

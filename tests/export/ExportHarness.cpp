#include "export/ExportHarness.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray patternBytes(qsizetype size, int seed) {
    QByteArray bytes(size, '\0');
    // The i / 251 term makes bytes 256 apart differ: with seed 1, byte 0 is 7 and byte 256 is 8.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xff);
    return bytes;
}

QStringList entriesOf(const QString& folder) {
    // Hidden and System also bring up dotfiles and dangling links.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

ExportHarness::ExportHarness(AudioEditor& editor) {
    recordingsFolder = root.filePath(QStringLiteral("opnames"));
    targetFolder = root.filePath(QStringLiteral("doel"));
    QDir().mkpath(recordingsFolder);
    QDir().mkpath(targetFolder);
    dialog_ = std::make_unique<frmOpslaan>(
        editor, [this] { return currentRecordingPath; }, messages, queue);
    dialog_->show();
    Dir1()->setPath(targetFolder);
}

void ExportHarness::chooseSelectedPart(const QString& typedName) {
    selectedPart()->click();
    txtFile()->clear();
    QTest::keyClicks(txtFile(), typedName);
}

void ExportHarness::enterName(const QString& name) {
    const bool typeable =
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (typeable) {
        chooseSelectedPart(name);
        return;
    }
    selectedPart()->click();
    txtFile()->setText(name);
}

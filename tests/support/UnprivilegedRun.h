// Root may read and write anywhere, so a test of refused access started as root runs its own
// case again in a copy of the test program as the unprivileged user "nobody" (setpriv).
#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// True when the current test was run as "nobody" in a child process (its result is checked
// here); false when the caller is already unprivileged and runs the case itself.
inline bool ranAsUnprivilegedUser() {
    if (geteuid() != 0)
        return false;
    QTemporaryDir programFolder;
    QFile::setPermissions(programFolder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther);
    const QString program = programFolder.filePath(QStringLiteral("unprivileged-test"));
    EXPECT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), program));
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), program,
                 QStringLiteral("--gtest_filter=") + filter});
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return true;
}

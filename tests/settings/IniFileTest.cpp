// The settings file reader and writer on awkward files: what it reads, and that writing
// changes the one value and nothing else, byte for byte.
#include "settings/IniFile.h"

#include "support/AudioFixtures.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a new folder and a new IniFile aimed at RecPath in section Files. The file itself
// does not exist until a test stores or writes it.
struct IniFileTest : testing::Test {
    IniFileTest() {
        ini.setFile(dir.filePath(QStringLiteral("zendarc.ini")));
        ini.setSection(QStringLiteral("Files"));
        ini.setKey(QStringLiteral("RecPath"));
    }
    // A failed ASSERT_TRUE leaves only this helper: the test is marked as failed but carries on
    // with its next line.
    void store(const QByteArray& bytes) { ASSERT_TRUE(fixtures::writeBytes(ini.file(), bytes)); }
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    QByteArray stored() const {
        QFile file(ini.file());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    IniFile ini;
};

// An absent value is std::nullopt, while a key with nothing after the equals sign is an engaged
// optional holding an empty string. The rows rely on that difference.
struct ReadRow {
    const char* what;
    QByteArray file;
    std::optional<QString> value;
};

// An empty before means that there is no file at all, not a file of zero bytes.
struct WriteRow {
    const char* what;
    QByteArray before;
    QString value;
    QByteArray after;
};

// Its é is one byte in Latin-1 (E9) and two in UTF-8 (C3 A9), so the rows can tell from the bytes
// which encoding was read or written.
const QString Een = QStringLiteral("/opnames/één");

} // namespace

TEST_F(IniFileTest, ReadsTheValueAsWrittenFromAwkwardFiles) {
    // The last RecPath found in any Files section counts. With /a in the first block and only X=1
    // in the second the answer stays /a, and with /c in the second it becomes /c. Keys in other
    // sections or ahead of the first header do not count. The garbled row gives its length because
    // a plain literal would end at its first null byte.
    const ReadRow rows[] = {
        {"plain", "[Files]\nRecPath=/data/opnames\n", QStringLiteral("/data/opnames")},
        {"crlf", "[Files]\r\nRecPath=D:\\Opnames\r\n", QStringLiteral("D:\\Opnames")},
        {"cr only", "[Other]\rX=1\r[Files]\rRecPath=/cr\r", QStringLiteral("/cr")},
        {"cr only without final cr", "[Files]\rRecPath=/cr", QStringLiteral("/cr")},
        {"mixed endings", "[Files]\r\nX=1\rRecPath=/m\nY=2\r", QStringLiteral("/m")},
        {"bom", "\xEF\xBB\xBF[Files]\nRecPath=/x\n", QStringLiteral("/x")},
        {"latin-1", "[Files]\nRecPath=/opnames/\xE9\xE9n\n", Een},
        {"utf-8 without final newline", "[Files]\nRecPath=/opnames/\xC3\xA9\xC3\xA9n", Een},
        {"backslashes", "[Files]\r\nRecPath=C:\\Program Files\\Opnames\\\r\n",
         QStringLiteral("C:\\Program Files\\Opnames\\")},
        {"commas and equals", "[Files]\nRecPath=/a,b;c=d\n", QStringLiteral("/a,b;c=d")},
        {"duplicate key, last wins", "[Files]\nRecPath=/first\nRecPath=/second\n",
         QStringLiteral("/second")},
        {"the key in the first of two blocks",
         "[Files]\nRecPath=/a\n[Other]\nRecPath=/b\n[Files]\nX=1\n", QStringLiteral("/a")},
        {"section again with the key", "[Files]\nRecPath=/a\n[Other]\n[Files]\nRecPath=/c\n",
         QStringLiteral("/c")},
        {"names without regard to case", "[files]\nrecpath=/x\n", QStringLiteral("/x")},
        {"spaces around", "  [ Files ]  \n\t RecPath =  /x y \t\n", QStringLiteral("/x y")},
        {"quoted keeps its spaces", "[Files]\nRecPath=\"  /x \"\n", QStringLiteral("  /x ")},
        {"empty value", "[Files]\nRecPath=\n", QString()},
        {"comment", "[Files]\n;RecPath=/x\n#RecPath=/y\n", std::nullopt},
        {"other section only", "[Other]\nRecPath=/x\n", std::nullopt},
        {"before any section", "RecPath=/x\n[Files]\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"garbled", QByteArray("\x00\xFF[Fi\x00les\nRecPath\x01=\xFE\n", 20), std::nullopt},
        {"unterminated header", "[Files\nRecPath=/x\n", std::nullopt},
    };
    // The rows share one IniFile and one path, and nothing tells the object that the bytes have
    // changed, so each read has to go back to the file.
    for (const ReadRow& row : rows) {
        store(row.file);
        EXPECT_EQ(ini.read(), row.value) << row.what;
    }
}

TEST_F(IniFileTest, MissingOrUnreadableFileReadsAsNoValue) {
    // The fixture has made no file yet, which covers the missing case; the folder set next exists
    // but cannot be opened as a file.
    EXPECT_EQ(ini.read(), std::nullopt);
    ini.setFile(dir.path());
    EXPECT_EQ(ini.read(), std::nullopt);
}

TEST_F(IniFileTest, WritingReplacesTheOneValueAndKeepsEveryOtherByte) {
    const WriteRow rows[] = {
        {"new file", "", QStringLiteral("/data"), "[Files]\nRecPath=/data\n"},
        {"crlf with comments and other sections",
         "; "
         "instellingen\r\n[CDWriter]\r\nImageFolder=/img\r\n\r\n[Files]\r\nRecPath=/old\r\nX=1\r\n",
         QStringLiteral("/new"),
         "; "
         "instellingen\r\n[CDWriter]\r\nImageFolder=/img\r\n\r\n[Files]\r\nRecPath=/"
         "new\r\nX=1\r\n"},
        {"bom kept", "\xEF\xBB\xBF[Files]\nRecPath=/old\n", QStringLiteral("/new"),
         "\xEF\xBB\xBF[Files]\nRecPath=/new\n"},
        {"latin-1 file stays latin-1", "[Files]\nNaam=\xE9\nRecPath=/old\n", Een,
         "[Files]\nNaam=\xE9\nRecPath=/opnames/\xE9\xE9n\n"},
        {"utf-8 file stays utf-8", "[Files]\nRecPath=/old\n", Een,
         "[Files]\nRecPath=/opnames/\xC3\xA9\xC3\xA9n\n"},
        {"duplicate key: the last is replaced", "[Files]\nRecPath=/a\nRecPath=/b\n",
         QStringLiteral("/c"), "[Files]\nRecPath=/a\nRecPath=/c\n"},
        {"spacing and case of the line kept", "[files]\n  recpath = /old  \n", QStringLiteral("/n"),
         "[files]\n  recpath = /n  \n"},
        {"key added at the end of its section", "[Files]\nX=1\n\n[Y]\ny=2\n", QStringLiteral("/n"),
         "[Files]\nX=1\nRecPath=/n\n\n[Y]\ny=2\n"},
        {"key added to an unterminated last line", "[Files]\r\nX=1", QStringLiteral("/n"),
         "[Files]\r\nX=1\r\nRecPath=/n"},
        {"section added after an unterminated line", "[Y]\r\ny=2", QStringLiteral("/n"),
         "[Y]\r\ny=2\r\n[Files]\r\nRecPath=/n\r\n"},
        {"cr only: value replaced", "[Files]\rRecPath=/old\rX=1\r", QStringLiteral("/n"),
         "[Files]\rRecPath=/n\rX=1\r"},
        {"cr only: key added", "[Files]\rX=1\r[Y]\ry=2\r", QStringLiteral("/n"),
         "[Files]\rX=1\rRecPath=/n\r[Y]\ry=2\r"},
        {"cr only: section added", "[Y]\ry=2\r", QStringLiteral("/n"),
         "[Y]\ry=2\r[Files]\rRecPath=/n\r"},
        {"cr only: section added after an unterminated line", "[Y]\ry=2", QStringLiteral("/n"),
         "[Y]\ry=2\r[Files]\rRecPath=/n\r"},
        {"backslashes and commas as typed", "[Files]\nRecPath=x\n", QStringLiteral("C:\\a,b\\"),
         "[Files]\nRecPath=C:\\a,b\\\n"},
        {"spaces at the ends are quoted", "[Files]\nRecPath=x\n", QStringLiteral(" /a "),
         "[Files]\nRecPath=\" /a \"\n"},
        {"garbled file: a section is appended", QByteArray("\x00\xFF\x01", 3), QStringLiteral("/n"),
         QByteArray("\x00\xFF\x01\n[Files]\nRecPath=/n\n", 23)},
    };
    for (const WriteRow& row : rows) {
        if (row.before.isEmpty())
            QFile::remove(ini.file());
        else
            store(row.before);
        ASSERT_TRUE(ini.write(row.value).ok()) << row.what;
        EXPECT_EQ(stored(), row.after) << row.what;
        EXPECT_EQ(ini.read(), row.value) << row.what;
    }
}

TEST_F(IniFileTest, EveryValueReadsBackExactly) {
    const QString values[] = {QStringLiteral(" "),        QStringLiteral("\"quoted\""),
                              QStringLiteral("a\"b"),     QStringLiteral("\t/tab"),
                              QStringLiteral("/x;y#z=w"), QStringLiteral("/日本語/opnames"),
                              QStringLiteral("/tmp/"),    QString(300, QChar(u'ü'))};
    store("[Files]\nRecPath=/old\n");
    for (const QString& value : values) {
        ASSERT_TRUE(ini.write(value).ok());
        EXPECT_EQ(ini.read(), value);
    }
}

TEST_F(IniFileTest, AValueWithALineBreakIsRefusedAndTheFileKept) {
    store("[Files]\nRecPath=/old\n");
    const zendarc::Result<void> refused = ini.write(QStringLiteral("/a\n[Evil]\nx=1"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "de waarde bevat een regeleinde");
    EXPECT_TRUE(QString::fromStdString(refused.failure().detail).startsWith(ini.file() + u':'))
        << refused.failure().detail;
    EXPECT_EQ(stored(), QByteArray("[Files]\nRecPath=/old\n"));
}

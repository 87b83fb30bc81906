// File names as a printed line shows them: plain names stay as they are; a name with line
// breaks, escape sequences, quotes or bytes that are not UTF-8 is quoted with every such
// character written visibly, so nothing it holds acts on the terminal or forges a line.
#include "files/PrintableName.h"

#include "files/FileNames.h"

#include <QList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct PrintCase {
    const char* situation;
    std::string bytes; // the name as the file system holds it
    QString shown;
};

void PrintTo(const PrintCase& row, std::ostream* out) {
    *out << row.situation;
}

class PrintedName : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintedName, ShowsEveryCharacterVisiblyOnOneLine) {
    const QString shown = FileNames::printableName(FileNames::fromLocal(GetParam().bytes));
    EXPECT_EQ(shown, GetParam().shown);
    for (const char32_t character : shown.toUcs4())
        EXPECT_TRUE(QChar::isPrint(character)) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintedName,
    testing::Values(
        PrintCase{"recording name", "1512202611.mp3", QStringLiteral("1512202611.mp3")},
        PrintCase{"blanks inside and letters beyond ASCII", "15122026 11 \xC3\xA9\xE2\x82\xAC.mp3",
                  QString::fromUtf8("15122026 11 \xC3\xA9\xE2\x82\xAC.mp3")},
        PrintCase{"character beyond the basic plane", "1512202611\xF0\x9F\x8E\xB5.mp3",
                  QString::fromUtf8("1512202611\xF0\x9F\x8E\xB5.mp3")},
        PrintCase{"line break forging a line", "1512202611.mp3\nopname  x.mp3",
                  QStringLiteral("\"1512202611.mp3\\nopname  x.mp3\"")},
        PrintCase{"carriage return and tab", "15\r12\t.mp3", QStringLiteral("\"15\\r12\\t.mp3\"")},
        PrintCase{"terminal escape sequence", "\x1b[31m1512202611.mp3\x1b[0m",
                  QStringLiteral("\"\\x1b[31m1512202611.mp3\\x1b[0m\"")},
        PrintCase{"delete and bell", "15\x7f\x07.mp3", QStringLiteral("\"15\\x7f\\x07.mp3\"")},
        PrintCase{"quote and backslash", "15\"12\\.mp3", QStringLiteral("\"15\\\"12\\\\.mp3\"")},
        PrintCase{"byte that is not UTF-8", "1512202611\xFF.mp3",
                  QStringLiteral("\"1512202611\\xff.mp3\"")},
        PrintCase{"C1 control",
                  "15\xC2\x9B"
                  "31m.mp3",
                  QStringLiteral("\"15\\u{009b}31m.mp3\"")},
        PrintCase{"direction override",
                  "15\xE2\x80\xAE"
                  "3pm.exe",
                  QStringLiteral("\"15\\u{202e}3pm.exe\"")},
        PrintCase{"line separator", "15\xE2\x80\xA8x", QStringLiteral("\"15\\u{2028}x\"")},
        PrintCase{"leading and trailing blank", " 1512202611.mp3 ",
                  QStringLiteral("\" 1512202611.mp3 \"")},
        PrintCase{"empty", "", QString()}));

} // namespace

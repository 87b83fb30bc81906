// File names as bytes: every name the file system can hold comes back to its own bytes, and
// valid UTF-8 names read as the text they spell.
#include "files/FileNames.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Checks the conversion between file name bytes and QString in both directions. Each NameCase row
// pairs a label with raw bytes, and the parameterised test sends those bytes through text and path
// and expects them back unchanged, valid UTF-8 or not. The single tests pin what a round trip
// cannot show: which character stands for a raw byte, what typed text becomes, and how isWithin
// compares paths.
struct NameCase {
    const char* situation;
    std::string bytes;
};

// GoogleTest finds this through the namespace of NameCase, so it has to stay beside the struct. A
// failure then shows the situation instead of a dump of the object.
void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.situation;
}

class FileNameBytes : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, ComeBackExactlyAndShowWithoutRawBytes) {
    const std::string& bytes = GetParam().bytes;
    const QString text = FileNames::fromLocal(bytes);
    EXPECT_EQ(FileNames::toLocal(text), bytes);
    EXPECT_EQ(FileNames::toPath(text).native(), bytes);
    EXPECT_EQ(FileNames::fromPath(FileNames::toPath(text)), text);
    // Selects the rows that are valid UTF-8: fromUtf8 puts U+FFFD in place of what it cannot
    // decode, so a lone D6 byte does not come back as itself and the row is skipped here.
    if (QString::fromUtf8(bytes).toStdString() == bytes) {
        EXPECT_EQ(text, QString::fromUtf8(bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytes,
    testing::Values(NameCase{"ascii", "0503202609.mp3"},
                    NameCase{"utf-8 with accents", "0503202609 \xC3\x96kumene.wav"},
                    NameCase{"four-byte character", "0503202609 \xF0\x9F\x8E\xB5.mp3"},
                    NameCase{"latin-1 byte", "0503202609 \xD6kumene.mp3"},
                    NameCase{"bytes ff fe", "rec\xFF\xFE.mp3"},
                    NameCase{"lone continuation byte", "a\x80z"},
                    NameCase{"truncated sequence at the end", "abc\xE2\x82"},
                    NameCase{"overlong slash", "a\xC0\xAF"},
                    NameCase{"encoded surrogate", "a\xED\xB2\x80z"},
                    NameCase{"above U+10FFFF", "a\xF4\x90\x80\x80"},
                    NameCase{"four-byte character then a raw byte", "\xF0\x9F\x8E\xB5\xFF"},
                    NameCase{"empty", ""}),
    [](const testing::TestParamInfo<NameCase>& row) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "utf-8 with accents"
        // becomes utf_8_with_accents. Situations must stay distinct after this. The cast is needed
        // because isalnum is undefined for negative char values.
        for (const char c : std::string(row.param.situation))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(FileNames, EachRawByteIsOneCharacterOfItsOwn) {
    const QString text = FileNames::fromLocal("rec\xFF\xFE.mp3");
    // A raw byte is shown as 0xDC00 plus its value: FF gives U+DCFF. That is why the "encoded
    // surrogate" row matters: ED B2 80 spells U+DC80, and decoding it as such would bring back the
    // single byte 80.
    EXPECT_EQ(text, u"rec"_s + QChar(0xDCFF) + QChar(0xDCFE) + u".mp3"_s);
    EXPECT_NE(text, FileNames::fromLocal("rec\xFF\xFD.mp3"));
}

TEST(FileNames, TypedTextIsWrittenAsUtf8) {
    EXPECT_EQ(FileNames::toLocal(u"uur 14 \u00E9\u00E9n"_s), "uur 14 \xC3\xA9\xC3\xA9n");
    // A lone surrogate a user cannot have meant as a byte becomes U+FFFD.
    EXPECT_EQ(FileNames::toLocal(QString(QChar(0xD800))), "\xEF\xBF\xBD");
}

TEST(FileNames, WithinAFolderMeansBelowItByWholeComponents) {
    // /a/bc begins with the characters of /a/b but is another folder, and a folder is not within
    // itself, with or without a closing slash.
    const struct {
        const char* path;
        const char* folder;
        bool within;
    } rows[] = {
        {"/a/b/c.wav", "/a/b", true},   {"/a/b/x/c.wav", "/a/b", true},
        {"/a/bc/c.wav", "/a/b", false}, {"/a/b", "/a/b", false},
        {"/a/b/c.wav", "/a/b/", true},  {"/a/c.wav", "/a/b", false},
        {"/c.wav", "/", true},          {"/a/b/", "/a/b", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FileNames::isWithin(row.path, row.folder), row.within)
            << row.path << " in " << row.folder;
}

} // namespace

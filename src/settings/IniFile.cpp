#include "settings/IniFile.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "files/SystemReason.h"
#include "result/FailureLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded for its effect on hasError(). The Stateless flag makes a sequence cut off at the end
    // count as an error too.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A lone byte E9 between ASCII letters is not valid UTF-8, so that line is read as Latin-1 and
// gives "é".
QString decodeLine(QByteArrayView bytes) {
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One line of the file: where it starts, where its text ends and where its terminator ends.
struct Line {
    // Byte offsets, with end and next exclusive: "a=1" followed by CR LF at the start of the data
    // gives 0, 3 and 5. When next equals end, the line has no terminator.
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

// What parsing found: the key's last line in the section and where its value lies, and the
// last non-blank line of the section's last block.
struct Layout {
    // Empty means the key was not found, and valueEnd then has no meaning. An empty value does
    // have a position.
    std::optional<qsizetype> valueBegin;
    qsizetype valueEnd = 0;
    std::optional<Line> sectionTail;
    QString value;
};

// The line that starts at begin; CR LF, LF and a lone CR each end a line.
Line lineAt(const QByteArray& data, qsizetype begin) {
    qsizetype end = begin;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r')
        ++end;
    qsizetype next = end;
    // CR LF is one terminator of two bytes; counting them apart would produce an extra blank line.
    if (next < data.size())
        next += data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n' ? 2 : 1;
    return {begin, end, next};
}

QString unquoted(const QString& text) {
    // The size test keeps a single quote character from serving as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

Layout parse(const QByteArray& data, const QString& section, const QString& key) {
    Layout layout;
    // Skipped so that a section header right after the byte-order mark is still seen to start with
    // a bracket.
    qsizetype position = data.startsWith(Bom) ? Bom.size() : 0;
    bool inSection = false;
    while (position < data.size()) {
        const Line line = lineAt(data, position);
        position = line.next;

        qsizetype first = line.begin;
        while (first < line.end && isBlank(data[first]))
            ++first;
        // Blank lines do not move sectionTail, so a new key lands above the empty lines that
        // separate two sections.
        if (first == line.end)
            continue;
        const QByteArrayView text(data.constData() + first, line.end - first);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            // A line such as "[a=1" has no closing bracket and is treated below as an ordinary
            // line.
            if (close > 0) {
                const QString name = decodeLine(text.sliced(1, close - 1)).trimmed();
                inSection = name.compare(section, Qt::CaseInsensitive) == 0;
                // The header itself counts as the tail, so a key can be added to a section without
                // any lines.
                if (inSection)
                    layout.sectionTail = line;
                continue;
            }
        }
        if (!inSection)
            continue;
        // Set before comments are skipped, so a new key goes below a comment that ends the
        // section.
        layout.sectionTail = line;
        if (text.startsWith(';') || text.startsWith('#'))
            continue;
        // The first equals sign divides the line: "a=b=c" is key "a" with value "b=c".
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        if (decodeLine(text.first(equals)).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // For the line `key = "x y" ` at offset 0 the range starts as 5 to 12 and is trimmed to 6
        // to 11. It includes the quotes, so a write replaces them too. The scan goes on after a
        // match, which lets a later one overwrite it.
        qsizetype valueBegin = first + equals + 1;
        qsizetype valueEnd = line.end;
        while (valueBegin < valueEnd && isBlank(data[valueBegin]))
            ++valueBegin;
        while (valueEnd > valueBegin && isBlank(data[valueEnd - 1]))
            --valueEnd;
        layout.valueBegin = valueBegin;
        layout.valueEnd = valueEnd;
        layout.value =
            unquoted(decodeLine(QByteArrayView(data).sliced(valueBegin, valueEnd - valueBegin)));
    }
    return layout;
}

// The file's own line ending, as its first line has it; LF for a file of one line.
QByteArray lineEnding(const QByteArray& data) {
    // An empty file gives a line with next equal to end, and so LF as well.
    const Line first = lineAt(data, 0);
    return first.next > first.end ? data.mid(first.end, first.next - first.end)
                                  : QByteArrayLiteral("\n");
}

QByteArray encodedValue(const QByteArray& file, const QString& value) {
    // Reading strips spaces and one pair of quotes, so a value `"a"` is stored as `""a""` and
    // comes back as `"a"`.
    const bool keepsOnlyWithQuotes =
        value != value.trimmed() ||
        (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
    const QString stored = keepsOnlyWithQuotes ? u'"' + value + u'"' : value;
    const QByteArrayView body =
        file.startsWith(Bom) ? QByteArrayView(file).sliced(Bom.size()) : file;
    // An empty or pure ASCII file is valid UTF-8 and gets UTF-8 text. In a Latin-1 file "é" is
    // stored as one byte, but "€", which is U+20AC and above 0xFF, is stored as UTF-8.
    const bool latin1File = !isValidUtf8(body);
    const bool fitsLatin1 =
        std::all_of(stored.cbegin(), stored.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1File && fitsLatin1 ? stored.toLatin1() : stored.toUtf8();
}

// Why a settings file could not be written, in the user's language.
bool refusedAt(const QString& path) {
    const QFileInfo target(path);
    // For a file that does not exist yet, the rights on its folder decide.
    return target.exists() ? !target.isWritable() : !QFileInfo(target.absolutePath()).isWritable();
}

QString reasonOf(const QFileDevice& file, const QString& path) {
    if (refusedAt(path) || file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("geen toestemming om hier te schrijven");
    if (file.error() == QFileDevice::ResourceError)
        return QStringLiteral("de schijf is vol");
    return QStringLiteral("schrijffout");
}

QString reasonOf(const std::error_code& error, const QString& path) {
    if (refusedAt(path) || error == std::errc::permission_denied ||
        error == std::errc::operation_not_permitted || error == std::errc::read_only_file_system)
        return QStringLiteral("geen toestemming om hier te schrijven");
    return systemReasonText(error);
}

} // namespace

std::optional<QString> IniFile::read() const {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return valueIn(file.readAll());
}

std::optional<QString> IniFile::valueIn(const QByteArray& content) const {
    const Layout layout = parse(content, section_, key_);
    if (!layout.valueBegin)
        return std::nullopt;
    return layout.value;
}

QByteArray IniFile::withValue(const QByteArray& original, const QString& value) const {
    const Layout layout = parse(original, section_, key_);
    const QByteArray stored = encodedValue(original, value);
    const QByteArray eol = lineEnding(original);
    QByteArray result = original;
    if (layout.valueBegin)
        return result.replace(*layout.valueBegin, layout.valueEnd - *layout.valueBegin, stored);
    const QByteArray keyLine = key_.toUtf8() + '=' + stored;
    if (layout.sectionTail) {
        const Line tail = *layout.sectionTail;
        // If the file ends without a line ending, the new line brings one in front and adds none
        // behind: "[s]", LF, "a=1" gains LF and "b=2". Otherwise the key line would be glued to
        // the last line.
        const bool terminated = tail.next > tail.end;
        return result.insert(tail.next, terminated ? keyLine + eol : eol + keyLine);
    }
    // The last line is ended first, or the new header would become part of it.
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result += eol;
    return result + '[' + section_.toUtf8() + ']' + eol + keyLine + eol;
}

zendarc::Result<void> IniFile::write(const QString& value) {
    const auto refused = [this](const QString& reason, const QString& systemWords) {
        return zendarc::failure(reason, filePath_ + QStringLiteral(": ") + systemWords);
    };
    if (value.contains(u'\n') || value.contains(u'\r'))
        return refused(QStringLiteral("de waarde bevat een regeleinde"),
                       QStringLiteral("a line break in the value of ") + key_);
    QByteArray original;
    QFile existing(filePath_);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return refused(QStringLiteral("het bestand kan niet gelezen worden"),
                           existing.errorString());
        original = existing.readAll();
        existing.close();
    }
    // A settings file the user may not change stays as it is, even where its folder would
    // take a new one.
    if (existing.exists() && !QFileInfo(filePath_).isWritable())
        return refused(QStringLiteral("geen toestemming om hier te schrijven"),
                       QStringLiteral("the file is not writable"));
    const QByteArray bytes = withValue(original, value);
    ReplacingFile out(FileNames::toPath(filePath_));
    if (out.open()) {
        if (out.write(bytes) && out.commit())
            return {};
        return refused(reasonOf(out.errorCode(), filePath_), out.error());
    }
    // A settings file that may be changed in a folder that may not is written in place, as
    // an editor would.
    if (!QFileInfo(filePath_).isWritable())
        return refused(reasonOf(out.errorCode(), filePath_),
                       QStringLiteral("a file beside it: ") + out.error());
    QFile inPlace(filePath_);
    if (!inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        inPlace.write(bytes) != bytes.size() || !inPlace.flush())
        return refused(reasonOf(inPlace, filePath_), inPlace.errorString());
    return {};
}

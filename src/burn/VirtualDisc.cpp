#include "burn/VirtualDisc.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

VirtualDisc VirtualDisc::blankCdR() {
    return VirtualDisc{};
}

VirtualDisc VirtualDisc::blankCdRw() {
    VirtualDisc disc;
    disc.mediaType = 2;
    disc.atipBlocks = 359849;
    disc.manufacturer = QStringLiteral("Ritek Co.");
    disc.dye = 0;
    return disc;
}

VirtualDisc VirtualDisc::pressedCdRom() {
    VirtualDisc disc;
    disc.mediaType = 0;
    disc.status = 2;
    disc.atipBlocks = 0;
    disc.manufacturer.clear();
    disc.dye = 0;
    disc.usedBlocks = 300000;
    return disc;
}

VirtualDisc VirtualDisc::unreadable() {
    VirtualDisc disc;
    disc.present = 2;
    disc.status = 3;
    disc.atipBlocks = 0;
    disc.manufacturer.clear();
    disc.dye = 0;
    return disc;
}

VirtualDisc VirtualDisc::damagedFile() {
    // Presence 2 and status 3 come from unreadable(); the flag set below is what makes save()
    // refuse this disc.
    VirtualDisc disc = unreadable();
    disc.mediaType = -1;
    disc.damaged = true;
    return disc;
}

namespace {

// Block counts are kept in 64 bits but capped at 2147483647, because the recorder reports block
// numbers as 32-bit values.
constexpr std::int64_t MaxBlocks = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t MinCode = std::numeric_limits<int>::min();
constexpr std::int64_t MaxCode = std::numeric_limits<int>::max();

// A numeric key of the file, the values a readable file may hold and where it goes. The
// media type and the dye only describe the disc, so any code goes (an unknown one shows
// as unknown); the keys a write or an erase acts on must make sense.
struct Field {
    const char* key;
    std::int64_t low;
    std::int64_t high;
    void (*assign)(VirtualDisc&, std::int64_t);
};

// Casts to the member's own type, so one template serves the int and the 64-bit fields. It does no
// range check; parseFields() records that separately.
template <auto member> void assignTo(VirtualDisc& disc, std::int64_t number) {
    using Target = std::remove_reference_t<decltype(disc.*member)>;
    disc.*member = static_cast<Target>(number);
}

// A row's position is also its index in Parsed::valid, so a row added here becomes a required key
// for parseComplete() and needs a line in toText(), or saved files would load as damaged.
constexpr std::array<Field, 9> numericFields = {{
    {"Present", 0, 2, assignTo<&VirtualDisc::present>},
    {"TrayOpen", 0, 1, [](VirtualDisc& disc, std::int64_t number) { disc.trayOpen = number != 0; }},
    {"MediaType", MinCode, MaxCode, assignTo<&VirtualDisc::mediaType>},
    {"Status", 0, 3, assignTo<&VirtualDisc::status>},
    {"AtipBlocks", 0, MaxBlocks, assignTo<&VirtualDisc::atipBlocks>},
    {"Dye", MinCode, MaxCode, assignTo<&VirtualDisc::dye>},
    {"UsedBlocks", 0, MaxBlocks, assignTo<&VirtualDisc::usedBlocks>},
    {"Sessions", 0, 99, assignTo<&VirtualDisc::sessions>},
    {"Tracks", 0, 99, assignTo<&VirtualDisc::tracks>},
}};

struct Parsed {
    VirtualDisc disc;
    std::array<bool, numericFields.size()> valid{};
    bool manufacturerSeen = false;
    // An empty manufacturer is accepted as long as its line is there, so the "Manufacturer=" that
    // a pressed CD-ROM saves loads again.
    bool complete() const {
        return manufacturerSeen &&
               std::all_of(valid.begin(), valid.end(), [](bool v) { return v; });
    }
};

Parsed parseFields(const QByteArray& content) {
    Parsed parsed;
    IniFile ini;
    ini.setSection(QStringLiteral("Disc"));
    ini.setKey(QStringLiteral("Manufacturer"));
    if (const std::optional<QString> manufacturer = ini.valueIn(content)) {
        parsed.disc.manufacturer = *manufacturer;
        parsed.manufacturerSeen = true;
    }
    for (std::size_t i = 0; i < numericFields.size(); ++i) {
        const Field& field = numericFields[i];
        ini.setKey(QLatin1String(field.key));
        const std::optional<QString> value = ini.valueIn(content);
        bool ok = false;
        const qlonglong number = value ? value->toLongLong(&ok) : 0;
        if (ok) {
            field.assign(parsed.disc, number);
            parsed.valid[i] = number >= field.low && number <= field.high;
        }
    }
    return parsed;
}

} // namespace

VirtualDisc VirtualDisc::parse(const QString& text) {
    return parseFields(text.toUtf8()).disc;
}

std::optional<VirtualDisc> VirtualDisc::parseComplete(const QByteArray& content) {
    const Parsed parsed = parseFields(content);
    if (!parsed.complete())
        return std::nullopt;
    return parsed.disc;
}

QString VirtualDisc::toText() const {
    QString text = QStringLiteral("; The disc in a Zendarc virtual recorder.\n[Disc]\n");
    auto line = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    line("Present", QString::number(present));
    line("TrayOpen", QString::number(trayOpen ? 1 : 0));
    line("MediaType", QString::number(mediaType));
    line("Status", QString::number(status));
    line("AtipBlocks", QString::number(atipBlocks));
    line("Manufacturer", manufacturer);
    line("Dye", QString::number(dye));
    line("UsedBlocks", QString::number(usedBlocks));
    line("Sessions", QString::number(sessions));
    line("Tracks", QString::number(tracks));
    return text;
}

std::optional<VirtualDisc> VirtualDisc::load(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return damagedFile();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || bytes.size() != in.size())
        return damagedFile();
    return parseComplete(bytes).value_or(damagedFile());
}

bool VirtualDisc::save(const QString& file) const {
    if (damaged)
        return false;
    return replaceFileWith(FileNames::toPath(file), toText().toUtf8()).isEmpty();
}

#include "VirtualDisc.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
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

VirtualDisc VirtualDisc::parse(const QString& text) {
    VirtualDisc disc;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        auto assign = [&](auto& field) {
            if (ok)
                field = static_cast<std::remove_reference_t<decltype(field)>>(number);
        };
        if (key == QLatin1String("Present"))
            assign(disc.present);
        else if (key == QLatin1String("TrayOpen"))
            disc.trayOpen = ok && number != 0;
        else if (key == QLatin1String("MediaType"))
            assign(disc.mediaType);
        else if (key == QLatin1String("Status"))
            assign(disc.status);
        else if (key == QLatin1String("AtipBlocks"))
            assign(disc.atipBlocks);
        else if (key == QLatin1String("Manufacturer"))
            disc.manufacturer = value;
        else if (key == QLatin1String("Dye"))
            assign(disc.dye);
        else if (key == QLatin1String("UsedBlocks"))
            assign(disc.usedBlocks);
        else if (key == QLatin1String("Sessions"))
            assign(disc.sessions);
        else if (key == QLatin1String("Tracks"))
            assign(disc.tracks);
    }
    return disc;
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
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(QString::fromUtf8(in.readAll()));
}

bool VirtualDisc::save(const QString& file) const {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toText().toUtf8();
    return out.write(bytes) == bytes.size() && out.commit();
}

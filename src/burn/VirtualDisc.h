// The disc in a virtual recorder, kept as a small text file "disc.ini" in the recorder's
// folder beside the disc image (disc.cue, disc.bin). One "Key=Value" a line under [Disc],
// read as IniFile reads every INI file; lines starting with ';' or '#' are comments. Keys
// and their values:
//   Present      1 a disc lies in the tray, 0 the tray is empty, 2 a disc the recorder
//                cannot read. A missing file means an empty tray.
//   TrayOpen     1 after an eject: the recorder then reports no disc until the tray closes.
//   MediaType    as DiscMediaType: 0 CD-ROM, 1 CD-R, 2 CD-RW, 3 DVD-ROM ... 9 DVD+R DL.
//   Status       as DiscStatus: 0 empty, 1 open (more sessions can follow), 2 closed,
//                3 unknown.
//   AtipBlocks   recordable capacity in 2048-byte blocks (the lead-out start of the ATIP);
//                0 for a disc without ATIP. 359846 is an 80-minute disc.
//   Manufacturer the ATIP manufacturer text.
//   Dye          as AtipDyeType: 0 none (phase change), 1 cyanine, 2 phthalocyanine.
//   UsedBlocks   blocks taken by earlier sessions, lead-outs and lead-ins included: the
//                next writable address of an open disc.
//   Sessions     sessions written to the image so far.
//   Tracks       tracks written to the image so far.
// A file that is there but cannot be read, or lacks a key, or holds a value that is not a
// number in its range, is a damaged disc: it reads as a disc the recorder does not
// recognise, and nothing writes over it (it may describe an image that is still there).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct VirtualDisc {
    int present = 1;
    bool trayOpen = false;
    int mediaType = 1;
    int status = 0;
    std::int64_t atipBlocks = 359846;
    QString manufacturer = QStringLiteral("Taiyo Yuden Company Limited");
    int dye = 1;
    std::int64_t usedBlocks = 0;
    int sessions = 0;
    int tracks = 0;
    bool damaged = false; // read from a damaged file; never saved

    static VirtualDisc blankCdR();
    static VirtualDisc blankCdRw();
    static VirtualDisc pressedCdRom();
    static VirtualDisc unreadable();
    // What a damaged file reads as: not recognised, no media type, status unknown.
    static VirtualDisc damagedFile();

    // nullopt when the file is absent (an empty tray); damagedFile() when it cannot be read
    // or is incomplete; unknown keys are ignored.
    static std::optional<VirtualDisc> load(const QString& file);
    // False for a damaged disc, which has nothing true to write.
    bool save(const QString& file) const;
    // Lenient: a missing key or a malformed number keeps the default.
    static VirtualDisc parse(const QString& text);
    // Strict: nullopt unless every key is there with a valid value.
    static std::optional<VirtualDisc> parseComplete(const QByteArray& content);
    QString toText() const;

    bool operator==(const VirtualDisc&) const = default;
};

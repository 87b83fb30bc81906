// Error codes of the CD writer component besides the three the interface names. Every
// implementation reports failures through ErrorEx with one of these and a Dutch text.
#pragma once

#include <cstdint>

namespace burnerror {
constexpr std::int32_t NoDriveSelected = -110;  // no recorder is current
constexpr std::int32_t DriveBusy = -111;        // another operation is running
constexpr std::int32_t DriveAccess = -112;      // the drive could not be opened or grabbed
constexpr std::int32_t TrayCommand = -113;      // eject, close, lock or unlock failed
constexpr std::int32_t InvalidSetting = -114;   // a setting outside its range
constexpr std::int32_t ScanFailed = -115;       // the CD library could not start or scan
constexpr std::int32_t NoTracks = -120;         // the track list is empty
constexpr std::int32_t TooManyTracks = -121;    // more than 99 tracks
constexpr std::int32_t TrackTooShort = -122;    // a track under 4 seconds
constexpr std::int32_t ListTooLarge = -123;     // the list does not fit on the disc
constexpr std::int32_t TrackUnreadable = -124;  // a track's file cannot be decoded
constexpr std::int32_t TrackIndex = -125;       // a track index outside the list
constexpr std::int32_t NoDisc = -130;           // no disc in the recorder
constexpr std::int32_t DiscNotWritable = -131;  // closed disc or a medium that cannot be written
constexpr std::int32_t DiscNotErasable = -132;  // not a CD-RW
constexpr std::int32_t ModeNotSupported = -133; // write mode the drive or disc cannot do
constexpr std::int32_t WriteFailed = -140;      // the drive reported a failed write
constexpr std::int32_t EraseFailed = -141;      // the drive reported a failed erase
constexpr std::int32_t ImageFile = -142;        // the virtual recorder's files could not be written
constexpr std::int32_t CacheFile = -143;        // the temporary audio cache could not be written
constexpr std::int32_t VerifyDiffers = -144;    // the disc read back differs from what was sent
constexpr std::int32_t VerifyNotChecked = -145; // the disc could not be read back to check it
constexpr std::int32_t LibraryMessage =
    -150; // any other libburn message of severity SORRY or worse
} // namespace burnerror

/*
 * Turns the refusals of a burn into burnerror codes and Dutch messages. The functions keep no
 * state. listProblemCode and listProblemText switch over the same ListProblem values, so a new
 * problem needs a case in both. Track indexes come in counted from 0 and are shown counted from 1.
 */
#include "burn/BurnTexts.h"

#include "burn/BurnErrors.h"

#include <QFileInfo>
#include <QLocale>

namespace burntext {

std::int32_t listProblemCode(cdlayout::ListProblem problem) {
    switch (problem) {
    case cdlayout::ListProblem::NoTracks:
        return burnerror::NoTracks;
    case cdlayout::ListProblem::TooManyTracks:
        return burnerror::TooManyTracks;
    case cdlayout::ListProblem::TrackTooShort:
        return burnerror::TrackTooShort;
    case cdlayout::ListProblem::TooLarge:
        return burnerror::ListTooLarge;
    // No problem gives code 0, and listProblemText gives an empty string for it.
    case cdlayout::ListProblem::None:
        break;
    }
    return 0;
}

QString listProblemText(const cdlayout::ListCheck& check, const QStringList& files,
                        std::int64_t availableSectors) {
    // Counts a megabyte as 1024 * 1024 bytes, with one decimal in the notation of the system
    // locale: 1572864 bytes become 1.5, or 1,5 with a decimal comma.
    const auto megabytes = [](std::int64_t sectors) {
        return QLocale::system().toString(
            static_cast<double>(sectors) * cdlayout::ReportedBlockBytes / 1024.0 / 1024.0, 'f', 1);
    };
    switch (check.problem) {
    case cdlayout::ListProblem::NoTracks:
        return QStringLiteral("Er staan geen tracks in de tracklijst.");
    case cdlayout::ListProblem::TooManyTracks:
        return QStringLiteral("Een audio-CD kan hoogstens 99 tracks bevatten; de tracklijst "
                              "heeft er %1.")
            .arg(files.size());
    // The index is checked before files is read; one outside the list leaves the name between the
    // brackets empty.
    case cdlayout::ListProblem::TrackTooShort:
        return QStringLiteral("Track %1 (%2) duurt korter dan 4 seconden; een track van een "
                              "audio-CD duurt minstens 4 seconden.")
            .arg(check.track + 1)
            .arg(check.track >= 0 && check.track < files.size()
                     ? QFileInfo(files[check.track]).fileName()
                     : QString());
    case cdlayout::ListProblem::TooLarge:
        return QStringLiteral("De tracks hebben %1 MB nodig, maar op de schijf is nog maar %2 MB "
                              "vrij.")
            .arg(megabytes(check.neededSectors), megabytes(availableSectors));
    case cdlayout::ListProblem::None:
        break;
    }
    return {};
}

QString trackUnreadableText(int track, const QString& file, const QString& reason) {
    // The name and the reason go into one arg call, which fills both places in a single pass. With
    // separate calls, a file called a%3.wav would have the reason put inside its name.
    return QStringLiteral("Track %1 (%2) kan niet gelezen worden: %3")
        .arg(track + 1)
        .arg(QFileInfo(file).fileName(), reason);
}

QString driveBusyText() {
    return QStringLiteral("De CD-schrijver is bezig; wacht tot hij klaar is.");
}

QString noSuchDriveText(int drive) {
    return QStringLiteral("Schrijver %1 bestaat niet.").arg(drive);
}

QString noDriveFoundText() {
    return QStringLiteral("Er is geen CD-schrijver gevonden.");
}

QString noDiscText() {
    return QStringLiteral("Er zit geen schijf in de schrijver.");
}

QString trayLockedText() {
    return QStringLiteral("De lade is vergrendeld; ontgrendel de schrijver eerst.");
}

QString eraseFailedText() {
    return QStringLiteral("Het wissen van de CD-RW is mislukt.");
}

} // namespace burntext

// The file kinds offered when the user adds an audio file to the track list.
#pragma once

#include <QString>
#include <QStringList>

namespace AudioFileFilter {

// Description and pattern pairs, separated by "|"; patterns of one kind separated by ";".
QString filterList();

// The filter list as file-dialog name filters: each description followed by its patterns in
// parentheses, separated by blanks ("Wav files (*.wav) (*.wav)"). A dialog that hides the
// filter details then shows exactly the description and matches exactly the patterns.
QStringList toNameFilters(const QString& filterList);

} // namespace AudioFileFilter

#include "archive/RecordingLoader.h"

#include "archive/ContinuousMode.h"
#include "audio/api/AudioEditor.h"
#include "recordings/FileList.h"
#include "recordings/NameRule.h"
#include "ui/AppState.h"
#include "ui/PlayButton.h"

#include <QLabel>
#include <algorithm>

RecordingLoader::RecordingLoader(LoaderControls controls, LoaderServices services, QObject* parent)
    : QObject(parent), controls_(controls), services_(services) {
    // The editor's text becomes final once the whole file is read; the label follows it.
    connect(&services_.editor, &AudioEditor::FormatDescriptionChanged, this,
            [this] { controls_.lblFormat.setText(services_.editor.FormatDescription()); });
}

void RecordingLoader::showHour(const QDate& date, int hour, const QString& wantedName) {
    controls_.butPlay.setPreviousEnabled(false);
    const FileList& files = services_.File1;
    if (files.count() == 0)
        return;
    const int index = std::max(0, static_cast<int>(files.names().indexOf(wantedName)));
    showEntry(index, continuousOn() ? std::optional(SpanHour{date, hour}) : std::nullopt);
}

void RecordingLoader::stepForward() {
    if (continuousOn()) {
        services_.continuous->stepForward();
        return;
    }
    if (refuseStepWithoutEntry())
        return;
    const FileList& files = services_.File1;
    showEntry(std::min(files.currentIndex() + 1, files.count() - 1));
}

void RecordingLoader::stepBack() {
    if (continuousOn()) {
        services_.continuous->stepBack();
        return;
    }
    if (refuseStepWithoutEntry())
        return;
    showEntry(std::max(services_.File1.currentIndex() - 1, 0));
}

void RecordingLoader::showEntry(int index, const std::optional<SpanHour>& spanHour) {
    FileList& files = services_.File1;
    files.setCurrentIndex(index);
    PlayButton& player = controls_.butPlay;
    player.setNextEnabled(index < files.count() - 1);
    player.setPreviousEnabled(index > 0);

    // The folder the file list searched, not RecordingsFolder: a folder typed in the folder
    // dialog that does not exist replaces RecordingsFolder but not the file list's folder.
    const QString path = NameRule::RecordingPath(files.path(), files.currentName());
    AudioEditor& editor = services_.editor;
    editor.Stop();
    services_.state.CurrentRecordingPath = path;
    controls_.lblFile.setText(path);
    if (spanHour)
        services_.continuous->load(files.path(), spanHour->date, spanHour->hour, path);
    else
        editor.LoadFile(path);
    controls_.lblFormat.setText(editor.FormatDescription());
    player.setPlayEnabled(true);
    Q_EMIT RecordingLoaded(path);
}

bool RecordingLoader::refuseStepWithoutEntry() {
    if (services_.File1.currentIndex() >= 0)
        return false;
    controls_.butPlay.setNextEnabled(false);
    controls_.butPlay.setPreviousEnabled(false);
    return true;
}

bool RecordingLoader::continuousOn() const {
    return services_.continuous != nullptr && services_.continuous->isOn();
}

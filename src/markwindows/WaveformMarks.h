// The marks on the main window's waveform: those that lie in what the editor holds (one
// recording, or the span of "Doorlopend", so a mark runs on across files and hours), drawn
// again when the editor loads or the marks change; "Markering" (the key M) makes one of the
// selection or the cursor, and a double click or the menu on a mark changes or deletes it.
#pragma once

#include "archive/LoadedClock.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AudioEditor;
class MarkActions;
class MarkStores;
class QWidget;

struct WaveformMarksServices {
    AudioEditor& editor;
    MarkStores& stores;
    MarkActions& actions;
    // Where the editor's frames lie on the clock now.
    std::function<std::optional<LoadedClock>()> loadedClock;
};

class WaveformMarks : public QObject {
    Q_OBJECT
public:
    // owner: the window the dialogs, messages and menus belong to.
    WaveformMarks(WaveformMarksServices services, QWidget* owner);

    void markSelection();
    // Gives the editor the marks of what it holds now.
    void refresh();
    // The ids of the marks drawn, by the editor's index.
    const std::vector<QString>& shownIds() const { return shownIds_; }

private:
    void showMenu(int index, QPoint globalPosition);
    QString idAt(int index) const;

    WaveformMarksServices services_;
    QWidget* owner_;
    std::vector<QString> shownIds_;
};

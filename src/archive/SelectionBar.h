// The selection bar under the waveform: the selection's start, end and length in clock time,
// as a waveform editor's selection toolbar shows them. The fields follow the selection made
// with the mouse or the keys; a time typed into one of them (Enter, or leaving the field)
// moves the selection in the editor. A stretch outside what the editor holds is refused with
// the reason, unless "Doorlopend" is on: then the window loads the hours that hold it.
#pragma once

#include "archive/LoadedClock.h"
#include "archive/TypedSelection.h"
#include "timeline/LocalClock.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class AudioEditor;
class MessageService;
class QLabel;
class QLineEdit;

struct SelectionBarServices {
    AudioEditor& editor;
    MessageService& messages;
    timeline::LocalClock clock;
    // Where the editor's frames lie on the clock now; nothing while what it holds has no
    // place there (nothing loaded, or a name the recorder's rule does not read).
    std::function<std::optional<LoadedClock>()> loadedClock;
    // Whether "Doorlopend" is on.
    std::function<bool()> continuousOn;
    // Loads the hours that hold the stretch and selects it there; false when no span the
    // window shows can hold it. Used with "Doorlopend" on only.
    std::function<bool(const ClockRange&)> showElsewhere;
};

class SelectionBar : public QWidget {
    Q_OBJECT
public:
    SelectionBar(SelectionBarServices services, QWidget* parent = nullptr);

    // Shows the editor's selection; a field being typed in keeps its text.
    void refresh();

    QLineEdit* beginBox() const { return beginBox_; }
    QLineEdit* endBox() const { return endBox_; }
    QLineEdit* lengthBox() const { return lengthBox_; }

private:
    void apply(SelectionField field, QLineEdit* box);
    void refuse(const QString& text);
    // keepTyped: a field that holds what the user typed and has the focus keeps it.
    void showSelection(bool keepTyped);
    void showText(QLineEdit* box, const QString& text, bool keepTyped);

    SelectionBarServices services_;
    QLabel* dateLabel_ = nullptr;
    QLineEdit* beginBox_ = nullptr;
    QLineEdit* endBox_ = nullptr;
    QLineEdit* lengthBox_ = nullptr;
    // What each field was last given to show: any other text in it was typed. (A text set
    // through the accessibility layer counts as typed, as it does for a screen reader.)
    std::map<const QLineEdit*, QString> shown_;
};

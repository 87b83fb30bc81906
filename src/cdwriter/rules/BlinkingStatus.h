// A status line that blinks a waiting text without a timer: whoever waits calls step() as
// often as it likes (on every progress report, every loop step), and the line alternates
// between the text and empty, changing at most once a second.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class BlinkingStatus {
public:
    // A new blinking with no change yet. `blank`: the line counts as empty, so the first
    // change shows the text; otherwise the first change empties it.
    void restart(bool blank);
    // Forgets when the line last changed and keeps whether it is empty.
    void forgetLastChange();

    // The line's new text when it changes at `now`, else nullopt (the line stays).
    std::optional<QString> step(const QString& text, const QDateTime& now);

    // Whether the line changes at `now`: when the seconds field of the time since the last
    // change is at least 1, counted in whole seconds either way (a clock set back too).
    // Without a last change the reference is day zero, so the present second decides.
    static bool due(const std::optional<QDateTime>& lastChange, const QDateTime& now);

private:
    std::optional<QDateTime> lastChange_;
    bool blank_ = false;
};

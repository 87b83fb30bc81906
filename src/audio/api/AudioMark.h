// A mark drawn on the waveform and its ruler: frames [first, end) of what the editor holds, a
// moment when end == first. The editor's signals name a mark by its index in the list last
// given to setMarks.
#pragma once

#include <QString>
#include <QtGlobal>

struct AudioMark {
    qint64 first = 0;
    qint64 end = 0;
    QString toolTip; // shown when the pointer rests on the mark
    QString spoken;  // what the waveform's accessible description says of it
};

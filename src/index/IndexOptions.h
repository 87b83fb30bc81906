// How the index works; the defaults suit the program, tests shorten the times.
#pragma once

#include <QDate>
#include <QTimeZone>

struct IndexOptions {
    unsigned threads = 0; // decoding threads while indexing; 0: half the cores
    // A file written to less than this many seconds ago, while the hour its name gives has not
    // ended on the clock of zone, is still being recorded and waits. A file of an hour that is
    // over (one copied in) is read at once; if it changes meanwhile it is read again.
    int settleSeconds = 120;
    QTimeZone zone = QTimeZone::systemTimeZone();
    // The folder is read again this often, also when it is watched: a watcher sees files
    // come and go, not a recording that grows, and sees nothing at all on many network shares.
    int rescanSeconds = 60;
    // False: a pass only checks what the cache holds against the folder and reads no
    // recording, for a quick answer on the command line; new or changed ones stay unknown.
    bool readRecordings = true;
    // Valid: a pass reads only the recordings of this day (a command line asking about one
    // day); the others keep what the cache holds, or stay unknown.
    QDate onlyDay;
};

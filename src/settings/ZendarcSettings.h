// The settings of zendarc.ini, the one place that names its sections and keys. Both front
// ends read them here, and the windows store the two settings the user changes in them.
// Every value is the text as stored (IniFile's rules), so a folder keeps its separators,
// spaces and case, and a rule keeps what was typed for its owner to judge.
#pragma once

#include "result/Result.h"

#include <QString>

struct ZendarcSettings {
    // The recordings folder; empty when not set.
    QString recordingsFolder;
    // "Doorlopend": on only when stored as 1.
    bool continuous = false;
    // The station's name for the proof of origin of an exported clip.
    QString station;
    // The virtual CD recorder's folder; empty: no virtual recorder.
    QString imageFolder;
    // The archive marks: the recorder's retention in days and the silent-hour rule
    // (minutes below a level in dBFS).
    QString retentionDays;
    QString silenceMinutes;
    QString silenceLevel;
    // The folder of the marks users put on the clock; empty: the default one.
    QString marksFolder;

    // The archive settings by key, for messages about their values.
    enum class ArchiveKey { RetentionDays, SilenceMinutes, SilenceLevel };
    // Where the setting stands in the file, as a message names it: "RetentionDays onder
    // [Archive]".
    static QString placeOf(ArchiveKey key);

    // Every setting empty (and "Doorlopend" off) whose key, section or file is missing or
    // cannot be read.
    static ZendarcSettings read(const QString& file);

    // Each stores one value as given and keeps every other byte of the file. A file in a
    // folder not yet there gets the folder. Fails as IniFile::write does.
    static zendarc::Result<void> writeRecordingsFolder(const QString& file, const QString& folder);
    static zendarc::Result<void> writeContinuous(const QString& file, bool on);

    bool operator==(const ZendarcSettings&) const = default;
};

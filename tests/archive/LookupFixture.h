// The main window's lookup and player controls as real widgets, with a lookup controller and
// the recording loader over them, a fixed clock, recorded messages and a recordings folder
// the test owns.
#pragma once

#include "archive/BroadcastLookup.h"
#include "archive/RecordingLoader.h"
#include "recordings/FileList.h"
#include "recordings/NameRule.h"
#include "support/AudioFixtures.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "ui/AppState.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

struct LookupFixture {
    explicit LookupFixture(AudioEditor& editor)
        : calendar(&window), ledInfo(&window, 25), butPlay(&window), lblFile(&window),
          lblFormat(&window) {
        for (int hour = 0; hour < BroadcastLookup::HourCount; ++hour) {
            auto* panel = new LedPanel(&window, hour);
            panel->setCaption(NameRule::HourCaption(hour));
            panels.append(panel);
        }
        state.RecordingsFolder = recordings.path();
        files.setPath(recordings.path());
        loader = new RecordingLoader(LoaderControls{butPlay, lblFile, lblFormat},
                                     LoaderServices{editor, files, state}, &window);
        lookup = new BroadcastLookup(LookupControls{calendar, panels, ledInfo},
                                     LookupServices{files, messages, clock, *loader}, &window);
    }

    // A recording of the given date and hour, name ddmm20yyhh + suffix; made as audio by
    // ffmpeg when the suffix has an audio extension.
    QString recording(const QDate& date, int hour, const QString& suffix) const {
        const QString name = date.toString(QStringLiteral("ddMM")) + QStringLiteral("20") +
                             date.toString(QStringLiteral("yy")) + NameRule::HourText(hour) +
                             suffix;
        return recordings.filePath(name);
    }
    QString path(const QString& file) const { return state.RecordingsFolder + u'/' + file; }

    void choose(const QDate& date, int hour) {
        calendar.setDate(date);
        panels[hour]->click();
    }

    QTemporaryDir recordings;
    QWidget window;
    MonthCalendar calendar;
    QList<LedPanel*> panels;
    LedLabel ledInfo;
    PlayButton butPlay;
    QLabel lblFile;
    QLabel lblFormat;
    AppState state;
    FileList files;
    RecordingMessageService messages;
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    RecordingLoader* loader;
    BroadcastLookup* lookup;
};

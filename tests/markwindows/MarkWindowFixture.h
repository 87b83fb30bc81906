// A marks store in a folder of its own, read only when asked (no watcher, no timer), behind
// the windows' store holder, with recorded messages, scripted dialogs and a fixed clock.
#pragma once

#include "markwindows/MarkActions.h"
#include "markwindows/MarkStores.h"
#include "operations/MarkEditing.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "timeline/ClockText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

struct MarkWindowFixture {
    QTemporaryDir root;
    MarkStores stores{
        MarkStores::Folders{[] { return QString(); },
                            [this] { return root.filePath(QStringLiteral("opnames")); },
                            root.filePath(QStringLiteral("data"))},
        usermarks::MarkStore::Options{std::chrono::milliseconds(0), false}};
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(12, 0))};
    units::LocalClock localClock;
    MarkActions actions{MarkActionServices{stores, messages, dialogs, clock, localClock}};

    usermarks::MarkStore& store() { return **stores.current(); }
    units::Instant at(const char* text) const {
        return *timeline::parseDateTime(QString::fromLatin1(text), localClock);
    }
    usermarks::Mark add(const char* from, const char* to, const QString& note,
                        const QString& author = QStringLiteral("eva")) {
        const auto made = operations::addMark(store(), {at(from), to ? at(to) : at(from), note},
                                              author, at("18-12-2026 11:00"));
        EXPECT_TRUE(made) << made.message();
        return *made;
    }
};

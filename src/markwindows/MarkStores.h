// The marks store of the recordings folder in use, for the windows: made when first asked for,
// and made anew when the recordings folder or the marks folder setting changes. changed()
// tells of every change of its marks, and of a store put in place of another.
#pragma once

#include "result/Result.h"
#include "usermarks/MarkStore.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class MarkStores : public QObject {
    Q_OBJECT
public:
    struct Folders {
        // [Marks] Folder as the settings file has it now; empty: the default.
        std::function<QString()> configured;
        std::function<QString()> recordings;
        // $XDG_DATA_HOME, under which the default marks folder lies.
        QString data;
    };

    MarkStores(Folders folders, usermarks::MarkStore::Options options, QObject* parent = nullptr);
    ~MarkStores() override;

    // The store of the recordings folder in use, or why there is none (no recordings folder,
    // or a marks folder inside it). It lives until a later call finds another folder in use:
    // ask again after anything that runs the event loop (a dialog, a question).
    zendarc::Result<usermarks::MarkStore*> current();

    // How many marks lie in the hour of date (0-23), or in the whole day for hour -1, as the
    // hour panels' and the calendar's tooltips say it; empty for none.
    QString countText(const QDate& date, int hour);

Q_SIGNALS:
    void changed();

private:
    Folders folders_;
    usermarks::MarkStore::Options options_;
    QString recordings_;
    QString configured_;
    std::unique_ptr<usermarks::MarkStore> store_;
};

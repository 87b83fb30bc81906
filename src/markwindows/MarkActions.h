// What a user does to one mark, from the waveform or the marks list alike: make one (asking
// for its note), change it, delete it after asking. Each runs the operation on the store of
// the recordings folder in use once the user has answered, and says what went wrong; true
// when the store changed.
#pragma once

#include "operations/MarkEditing.h"
#include "units/LocalClock.h"

#include <QString>
#include <functional>

class Clock;
class DialogRunner;
class MarkStores;
class MessageService;
class QWidget;

struct MarkActionServices {
    MarkStores& stores;
    MessageService& messages;
    DialogRunner& dialogs;
    const Clock& clock;
    units::LocalClock localClock;
};

class MarkActions {
public:
    explicit MarkActions(MarkActionServices services);

    // Opens the mark's dialog on the draft's range and note and makes the mark on "OK".
    bool add(QWidget* owner, const operations::MarkDraft& draft);
    bool edit(QWidget* owner, const QString& id);
    bool remove(QWidget* owner, const QString& id);

    // "dd-mm-jjjj uu:mm:ss.mmm", and for a range " tot " and its end.
    QString rangeText(units::Instant from, units::Instant to) const;

private:
    // Runs the dialog; on "OK" its texts as a draft go to the operation. A draft that cannot be
    // read or that the operation refuses is told, and nothing changes.
    bool
    runDialog(QWidget* owner, const QString& title, const operations::MarkDraft& start,
              const std::function<zendarc::Result<void>(const operations::MarkDraft&)>& operation);
    void tell(QWidget* owner, const zendarc::Failure& failure);

    MarkActionServices services_;
};

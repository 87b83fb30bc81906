// A clock that stands still until moved, for tests that stand on a given date and hour.
#pragma once

#include "ui/Clock.h"

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : moment_(std::move(moment)) {}
    QDateTime now() const override { return moment_; }
    void set(const QDateTime& moment) { moment_ = moment; }
    void advanceMs(qint64 ms) { moment_ = moment_.addMSecs(ms); }

private:
    QDateTime moment_;
};

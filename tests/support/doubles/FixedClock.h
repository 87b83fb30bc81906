// A clock that stands still until moved, for tests that stand on a given date and hour.
#pragma once

#include "ui/Clock.h"

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void set(const QDateTime& moment) { m_moment = moment; }
    void advanceMs(qint64 ms) { m_moment = m_moment.addMSecs(ms); }

private:
    QDateTime m_moment;
};

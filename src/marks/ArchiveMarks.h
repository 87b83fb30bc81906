// Shows the archive index on the main window: a mark on every day of the month on show in
// the calendar (complete, partial, empty) and on every hour panel of the chosen day (whole,
// partial, silent, damaged, missing), each explained in Dutch in its tooltip and accessible
// description, with the date until which the recorder keeps the hour. Marks appear only for
// what the index has checked, so none is ever stale; the index's problems are said once.
// The LED captions, colours and clicks of the panels stay the window's.
#pragma once

#include "index/ArchiveQuery.h"
#include "ui/MarkShape.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class ArchiveIndex;
class Clock;
class LedPanel;
class MessageService;
class MonthCalendar;

class ArchiveMarks : public QObject {
    Q_OBJECT
public:
    // panels: the 24 hour panels, hour 0 first. All must outlive the marks.
    ArchiveMarks(MonthCalendar& calendar, const QList<LedPanel*>& panels, ArchiveIndex& index,
                 const ArchiveRules& rules, const Clock& clock, MessageService& messages,
                 QObject* parent = nullptr);

    // Marks everything again now (it also follows the index, the calendar and the clock).
    void refresh();
    // Lines that go after the explanation of a day (hour -1) or an hour of it, such as how
    // many marks users put there; empty: none. Asked at every refresh.
    using MoreText = std::function<QString(const QDate& date, int hour)>;
    void setMoreText(MoreText moreText);

    // The hour's line for the information display: its state, and until when it is kept.
    QString hourLine(const QDate& date, int hour) const;

    static MarkShape shapeOf(HourState state);
    static MarkShape shapeOf(DayState state);
    static QString hourExplanation(const HourReport& report, const HourRules& rules);

private:
    void markMonth();
    void markHours();
    void scheduleRefresh();

    MonthCalendar& calendar_;
    QList<LedPanel*> panels_;
    ArchiveIndex& index_;
    const ArchiveRules rules_;
    const Clock& clock_;
    MessageService& messages_;
    QTimer coalesceTimer_;  // many index changes in a row make one refresh
    QTimer clockTickTimer_; // an hour that ends gets its state
    MoreText moreText_;
};

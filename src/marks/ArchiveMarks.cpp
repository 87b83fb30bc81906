#include "marks/ArchiveMarks.h"

#include "index/ArchiveIndex.h"
#include "index/ArchiveTexts.h"
#include "ui/Clock.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"

#include <QCalendarWidget>

ArchiveMarks::ArchiveMarks(MonthCalendar& calendar, const QList<LedPanel*>& panels,
                           ArchiveIndex& index, const ArchiveRules& rules, const Clock& clock,
                           MessageService& messages, QObject* parent)
    : QObject(parent), m_calendar(calendar), m_panels(panels), m_index(index), m_rules(rules),
      m_clock(clock), m_messages(messages) {
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(150);
    connect(&m_coalesce, &QTimer::timeout, this, &ArchiveMarks::refresh);
    m_clockTick.setInterval(60'000);
    connect(&m_clockTick, &QTimer::timeout, this, &ArchiveMarks::refresh);
    m_clockTick.start();
    connect(&m_index, &ArchiveIndex::changed, this, &ArchiveMarks::scheduleRefresh);
    connect(&m_index, &ArchiveIndex::problem, this, [this](const QString& text) {
        m_messages.show(m_calendar.window(), text, QStringLiteral("Archiefindex"),
                        MessageIcon::Information);
    });
    connect(&m_calendar, &MonthCalendar::DateSelected, this, &ArchiveMarks::markHours);
    connect(m_calendar.calendar(), &QCalendarWidget::currentPageChanged, this,
            &ArchiveMarks::markMonth);
    refresh();
}

void ArchiveMarks::scheduleRefresh() {
    if (!m_coalesce.isActive())
        m_coalesce.start();
}

void ArchiveMarks::refresh() {
    markMonth();
    markHours();
}

MarkShape ArchiveMarks::shapeOf(HourState state) {
    switch (state) {
    case HourState::Whole:
        return MarkShape::FilledCircle;
    case HourState::Partial:
        return MarkShape::HalfCircle;
    case HourState::Silent:
        return MarkShape::Bar;
    case HourState::Damaged:
        return MarkShape::Cross;
    case HourState::Missing:
        return MarkShape::HollowCircle;
    case HourState::Unknown:
        break;
    }
    return MarkShape::None;
}

MarkShape ArchiveMarks::shapeOf(DayState state) {
    switch (state) {
    case DayState::Complete:
        return MarkShape::FilledCircle;
    case DayState::Partial:
        return MarkShape::HalfCircle;
    case DayState::Empty:
        return MarkShape::HollowCircle;
    case DayState::Unknown:
        break;
    }
    return MarkShape::None;
}

QString ArchiveMarks::hourExplanation(const HourReport& report, const HourRules& rules) {
    QString text = ArchiveTexts::hourText(report.summary, rules);
    if (report.summary.state == HourState::Silent || report.summary.state == HourState::Whole)
        text += QStringLiteral("\nLengte: ") + ArchiveTexts::lengthText(report.summary.lengthMs);
    if (report.keptUntil)
        text += u'\n' + ArchiveTexts::keptUntilText(*report.keptUntil);
    return text;
}

void ArchiveMarks::markMonth() {
    const QCalendarWidget* grid = m_calendar.calendar();
    m_calendar.clearDayMarks();
    const auto days =
        monthAvailability(m_index, grid->yearShown(), grid->monthShown(), m_rules, m_clock.now());
    for (const DayReport& day : days)
        if (day.state != DayState::Unknown)
            m_calendar.setDayMark(day.date, shapeOf(day.state),
                                  ArchiveTexts::dayText(day.state, day.wholeHours));
}

void ArchiveMarks::markHours() {
    const auto hours = hoursOfDay(m_index, m_calendar.date(), m_rules, m_clock.now());
    for (int hour = 0; hour < m_panels.size() && hour < 24; ++hour) {
        const HourReport& report = hours[static_cast<std::size_t>(hour)];
        LedPanel* panel = m_panels.at(hour);
        if (report.summary.state == HourState::Unknown)
            panel->clearMark();
        else
            panel->setMark(shapeOf(report.summary.state), hourExplanation(report, m_rules.hours));
    }
}

QString ArchiveMarks::hourLine(const QDate& date, int hour) const {
    if (hour < 0 || hour > 23)
        return {};
    const HourReport report =
        hoursOfDay(m_index, date, m_rules, m_clock.now())[static_cast<std::size_t>(hour)];
    if (report.summary.state == HourState::Unknown)
        return {};
    QString line = ArchiveTexts::hourText(report.summary, m_rules.hours);
    if (report.keptUntil)
        line += QStringLiteral("; ") + ArchiveTexts::keptUntilText(*report.keptUntil).toLower();
    return line;
}

#include "marks/ArchiveMarks.h"

#include "index/ArchiveIndex.h"
#include "index/ArchiveTexts.h"
#include "loudness/LoudnessText.h"
#include "result/FailureLog.h"
#include "ui/Clock.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"

#include <QCalendarWidget>

namespace {

// The explanation with the lines a MoreText gives after it.
QString withMore(const QString& explanation, const ArchiveMarks::MoreText& moreText,
                 const QDate& date, int hour) {
    const QString more = moreText ? moreText(date, hour) : QString();
    if (more.isEmpty())
        return explanation;
    return explanation.isEmpty() ? more : explanation + u'\n' + more;
}

} // namespace

ArchiveMarks::ArchiveMarks(MonthCalendar& calendar, const QList<LedPanel*>& panels,
                           ArchiveIndex& index, const ArchiveRules& rules, const Clock& clock,
                           MessageService& messages, QObject* parent)
    : QObject(parent), calendar_(calendar), panels_(panels), index_(index), rules_(rules),
      clock_(clock), messages_(messages) {
    coalesceTimer_.setSingleShot(true);
    coalesceTimer_.setInterval(150);
    connect(&coalesceTimer_, &QTimer::timeout, this, &ArchiveMarks::refresh);
    clockTickTimer_.setInterval(60'000);
    connect(&clockTickTimer_, &QTimer::timeout, this, &ArchiveMarks::refresh);
    clockTickTimer_.start();
    connect(&index_, &ArchiveIndex::changed, this, &ArchiveMarks::scheduleRefresh);
    connect(&index_, &ArchiveIndex::problem, this, [this](const zendarc::Failure& failure) {
        messages_.show(calendar_.window(), zendarc::reportFailure(failure),
                       QStringLiteral("Archiefindex"), MessageIcon::Information);
    });
    connect(&calendar_, &MonthCalendar::DateSelected, this, &ArchiveMarks::markHours);
    connect(calendar_.calendar(), &QCalendarWidget::currentPageChanged, this,
            &ArchiveMarks::markMonth);
    refresh();
}

void ArchiveMarks::scheduleRefresh() {
    // A running timer is not restarted, so a steady stream of changes cannot put the refresh off
    // for ever. Changes at 0, 50 and 140 ms give one refresh, about 150 ms after the first.
    if (!coalesceTimer_.isActive())
        coalesceTimer_.start();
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
    if (report.loudness)
        text += QStringLiteral("\nLuidheid: ") + LoudnessText::summary(*report.loudness);
    return text;
}

void ArchiveMarks::setMoreText(MoreText moreText) {
    moreText_ = std::move(moreText);
    refresh();
}

void ArchiveMarks::markMonth() {
    const QCalendarWidget* grid = calendar_.calendar();
    calendar_.clearDayMarks();
    const auto days =
        monthAvailability(index_, grid->yearShown(), grid->monthShown(), rules_, clock_.now());
    for (const DayReport& day : days)
        if (day.state != DayState::Unknown)
            calendar_.setDayMark(day.date, shapeOf(day.state),
                                 withMore(ArchiveTexts::dayText(day.state, day.wholeHours),
                                          moreText_, day.date, -1));
}

void ArchiveMarks::markHours() {
    const auto hours = hoursOfDay(index_, calendar_.date(), rules_, clock_.now());
    for (int hour = 0; hour < panels_.size() && hour < 24; ++hour) {
        const HourReport& report = hours[static_cast<std::size_t>(hour)];
        LedPanel* panel = panels_.at(hour);
        // An hour not known yet has no mark; its tooltip says why.
        panel->setMark(
            shapeOf(report.summary.state),
            withMore(hourExplanation(report, rules_.hours), moreText_, calendar_.date(), hour));
    }
}

QString ArchiveMarks::hourLine(const QDate& date, int hour) const {
    // Must come before the cast below, which would turn -1 into a huge index.
    if (hour < 0 || hour > 23)
        return {};
    const HourReport report =
        hoursOfDay(index_, date, rules_, clock_.now())[static_cast<std::size_t>(hour)];
    if (report.summary.state == HourState::Unknown)
        return {};
    QString line = ArchiveTexts::hourText(report.summary, rules_.hours);
    // Lower case because the text continues a sentence here: "Bewaard tot" becomes "bewaard tot".
    if (report.keptUntil)
        line += QStringLiteral("; ") + ArchiveTexts::keptUntilText(*report.keptUntil).toLower();
    return line;
}

#include "index/HoursReport.h"

#include "index/ArchiveTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace HoursReport {

namespace {

// Kept apart from ArchiveTexts::stateName, so that rewording the Dutch texts does not break
// scripts that read the JSON.
const char* stateKey(HourState state) {
    switch (state) {
    case HourState::Whole:
        return "whole";
    case HourState::Partial:
        return "partial";
    case HourState::Silent:
        return "silent";
    case HourState::Damaged:
        return "damaged";
    case HourState::Missing:
        return "missing";
    case HourState::Unknown:
        break;
    }
    return "unknown";
}

const char* reasonKey(UnknownReason reason) {
    switch (reason) {
    case UnknownReason::NotOver:
        return "notOver";
    case UnknownReason::FolderNotRead:
        return "folderNotRead";
    case UnknownReason::NotReadYet:
        return "notReadYet";
    case UnknownReason::Changed:
        return "changed";
    case UnknownReason::None:
        break;
    }
    return "unknown";
}

// Minus infinity (silence, no peak) has no JSON number: null.
QJsonValue figure(double value) {
    return std::isfinite(value) ? QJsonValue(std::round(value * 100.0) / 100.0) : QJsonValue();
}

} // namespace

QJsonValue loudnessJson(const std::optional<loudness::LoudnessFigures>& figures) {
    if (!figures)
        return {};
    QJsonObject object;
    object[QStringLiteral("integratedLufs")] = figure(figures->integratedLufs);
    object[QStringLiteral("rangeLu")] = figure(figures->rangeLu);
    object[QStringLiteral("truePeakDbtp")] = figure(figures->truePeakDbtp);
    return object;
}

QString text(const std::array<HourReport, 24>& hours) {
    QString out;
    for (const HourReport& report : hours) {
        QString line = QStringLiteral("%1 - %2 uur  %3")
                           .arg(report.hour, 2, 10, QLatin1Char('0'))
                           .arg((report.hour + 1) % 24, 2, 10, QLatin1Char('0'))
                           .arg(ArchiveTexts::stateName(report.summary.state), -13);
        const bool hasLength = report.summary.state == HourState::Whole ||
                               report.summary.state == HourState::Partial ||
                               report.summary.state == HourState::Silent;
        line += hasLength ? ArchiveTexts::lengthText(report.summary.lengthMs).rightJustified(6)
                          : QString(6, u' ');
        if (report.keptUntil)
            line += QStringLiteral("  ") + ArchiveTexts::keptUntilText(*report.keptUntil).toLower();
        if (const QString why = ArchiveTexts::unknownReason(report.summary); !why.isEmpty())
            line = line.trimmed() + QStringLiteral(": ") + why;
        out += line.trimmed() + u'\n';
    }
    return out;
}

QByteArray json(const QDate& date, const std::array<HourReport, 24>& hours) {
    QJsonArray list;
    for (const HourReport& report : hours) {
        QJsonObject hour;
        hour[QStringLiteral("hour")] = report.hour;
        hour[QStringLiteral("state")] = QString::fromLatin1(stateKey(report.summary.state));
        hour[QStringLiteral("lengthSeconds")] = static_cast<qint64>(report.summary.lengthMs / 1000);
        hour[QStringLiteral("files")] = report.summary.files;
        hour[QStringLiteral("gap")] = report.summary.gap;
        hour[QStringLiteral("quietSeconds")] = report.summary.quietSeconds;
        hour[QStringLiteral("reason")] =
            report.summary.state == HourState::Unknown
                ? QJsonValue(QString::fromLatin1(reasonKey(report.summary.unknown)))
                : QJsonValue();
        hour[QStringLiteral("keptUntil")] =
            report.keptUntil ? QJsonValue(report.keptUntil->toString(Qt::ISODate)) : QJsonValue();
        hour[QStringLiteral("loudness")] = loudnessJson(report.loudness);
        list.append(hour);
    }
    QJsonObject root;
    root[QStringLiteral("date")] = date.toString(Qt::ISODate);
    root[QStringLiteral("hours")] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace HoursReport

// What the recorder's retention means for the recording the main window opens: the line
// saying until when it is kept, and a short warning, once per opening, when it goes within
// two days (or is overdue), so the user exports or burns it first. Without a retention
// setting it says nothing. The date follows from the hour in the file's name alone, so it
// needs no index and holds for any file of the hour.
#pragma once

#include <QString>
#include <QTimeZone>
#include <optional>

class Clock;
class MessageService;
class QWidget;

class RetentionNotice {
public:
    RetentionNotice(std::optional<int> retentionDays, const QTimeZone& zone, const Clock& clock,
                    MessageService& messages);

    // "Bewaard tot 18-03-2026 09:00"; empty without retention or for a file whose name
    // names no recorded hour.
    QString keptUntilLine(const QString& recordingPath) const;

    // The recording was opened: warns when its end is near, and gives keptUntilLine.
    QString opened(QWidget* owner, const QString& recordingPath);

private:
    std::optional<QDateTime> keptUntil(const QString& recordingPath) const;

    const std::optional<int> retentionDays_;
    const QTimeZone zone_;
    const Clock& clock_;
    MessageService& messages_;
};

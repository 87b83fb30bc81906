#include "marks/RetentionNotice.h"

#include "index/ArchiveTexts.h"
#include "index/Retention.h"
#include "recordings/RecordingName.h"
#include "ui/Clock.h"
#include "ui/MessageService.h"

#include <QFileInfo>

RetentionNotice::RetentionNotice(std::optional<int> retentionDays, const QTimeZone& zone,
                                 const Clock& clock, MessageService& messages)
    : retentionDays_(retentionDays), zone_(zone), clock_(clock), messages_(messages) {}

std::optional<QDateTime> RetentionNotice::keptUntil(const QString& recordingPath) const {
    if (!retentionDays_)
        return std::nullopt;
    // The path may carry the recordings folder as typed, with a backslash before the name.
    QString name = QFileInfo(recordingPath).fileName();
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    const auto named = recordings::parse(name);
    if (!named)
        return std::nullopt;
    return Retention::keptUntil(named->recordingHour(), retentionDays_, zone_);
}

QString RetentionNotice::keptUntilLine(const QString& recordingPath) const {
    const auto until = keptUntil(recordingPath);
    return until ? ArchiveTexts::keptUntilText(*until) : QString();
}

QString RetentionNotice::opened(QWidget* owner, const QString& recordingPath) {
    const auto until = keptUntil(recordingPath);
    if (!until)
        return {};
    // Read once, so that the test for nearness and the choice of text use the same moment. At
    // exactly the end the overdue text is chosen.
    const QDateTime now = clock_.now();
    if (Retention::endIsNear(*until, now))
        messages_.show(owner,
                       now >= *until ? ArchiveTexts::retentionOverdueWarning(*until)
                                     : ArchiveTexts::retentionWarning(*until),
                       QStringLiteral("Bewaartermijn"), MessageIcon::Exclamation);
    return ArchiveTexts::keptUntilText(*until);
}

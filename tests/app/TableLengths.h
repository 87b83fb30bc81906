// Recording lengths by file name, in minutes at one rate, so the timeline is built without
// decoding audio; a name not in the table cannot be decoded.
#pragma once

#include "timeline/DurationSource.h"

#include <QFileInfo>
#include <QStringList>
#include <map>

class TableLengths : public timeline::DurationSource {
public:
    TableLengths(std::map<QString, double> minutes, int rate)
        : m_minutes(std::move(minutes)), m_rate(rate) {}
    QStringList names() const {
        QStringList names;
        for (const auto& [name, minutes] : m_minutes)
            names.append(name);
        return names;
    }
    zendarc::Result<timeline::SourceLength> lengthOf(const QString& path) override {
        const auto found = m_minutes.find(QFileInfo(path).fileName());
        if (found == m_minutes.end())
            return zendarc::Failure{"onleesbaar", {}};
        return timeline::SourceLength{static_cast<std::int64_t>(found->second * 60 * m_rate),
                                      m_rate};
    }

private:
    std::map<QString, double> m_minutes;
    int m_rate;
};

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
        : minutes_(std::move(minutes)), rate_(rate) {}
    QStringList names() const {
        QStringList names;
        for (const auto& [name, minutes] : minutes_)
            names.append(name);
        return names;
    }
    zendarc::Result<timeline::SourceLength> lengthOf(const QString& path) override {
        const auto found = minutes_.find(QFileInfo(path).fileName());
        if (found == minutes_.end())
            return zendarc::Failure{"onleesbaar", {}};
        return timeline::SourceLength{static_cast<std::int64_t>(found->second * 60 * rate_), rate_};
    }

private:
    std::map<QString, double> minutes_;
    int rate_;
};

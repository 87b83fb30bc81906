#include "FileList.h"

#include "NameRule.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FileList::FileList() : m_path(QDir::currentPath()) {
    refresh();
}

void FileList::setPath(const QString& folder) {
    m_path = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    m_pattern = pattern;
    refresh();
}

void FileList::refresh() {
    m_names.clear();
    m_current = -1;
    std::error_code error;
    fs::directory_iterator entries(fs::path(QFile::encodeName(m_path).toStdString()), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const QString name =
            QFile::decodeName(QByteArray::fromStdString(entries->path().filename().native()));
        std::error_code kindError;
        if (name.startsWith(u'.') || !entries->is_regular_file(kindError))
            continue;
        if (NameRule::WildcardMatch(m_pattern, name))
            m_names.append(name);
    }
    std::sort(m_names.begin(), m_names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool FileList::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return false;
    m_current = index;
    return true;
}

QString FileList::currentName() const {
    return m_current >= 0 ? m_names.at(m_current) : QString();
}

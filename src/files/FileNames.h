// File names and paths between the file system, where a name is a string of bytes, and the
// program's texts. Names in UTF-8 become the text they spell; a byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC00 + byte (as Python's "surrogateescape"), so
// that every name the file system holds comes back to exactly its own bytes. QFile's
// encodeName/decodeName turn such bytes into U+FFFD and so name another file.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace FileNames {

QString fromLocal(std::string_view bytes);
std::string toLocal(QStringView text);

inline std::filesystem::path toPath(QStringView text) {
    return std::filesystem::path(toLocal(text));
}
inline QString fromPath(const std::filesystem::path& path) {
    return fromLocal(path.native());
}

// True when path lies inside folder, at any depth, judged on whole path components (so
// /a/bc is not inside /a/b); give both in canonical form for a judgement on real paths.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// True when text names a folder that is there (a link to one counts); false for an empty
// text and for anything the check cannot reach.
bool isFolder(QStringView text);

} // namespace FileNames

// A file name as a line of text may show it: a name the file system holds can carry line
// breaks, terminal escape sequences and bytes that are not UTF-8, which printed as they are
// would forge or garble the output around them. A name of printable characters only comes
// back as it is; any other is put between double quotes, with every character that does not
// print written as a visible escape.
#pragma once

#include <QString>
#include <QStringView>

namespace FileNames {

// Escapes inside the quotes: \n, \r and \t; \" and \\ for the quote and the backslash; \xNN
// for the other ASCII control characters and for a byte that is not UTF-8 (as fromLocal
// holds it); \u{NNNN} for any other character that does not print (C1 controls, format
// characters such as direction overrides, line and paragraph separators, unassigned code
// points). A name is quoted too when it starts or ends with a blank, which would not be seen.
QString printableName(QStringView name);

} // namespace FileNames

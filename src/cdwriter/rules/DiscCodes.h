// Texts and tests for the disc codes the writer reports (media type, status, presence).
#pragma once

#include <QString>

namespace DiscCodes {

// "CD-ROM", "CD-R", ... "DVD+R DL"; empty for an unknown code.
QString mediaTypeText(int mediaType);
// "Leeg", "Open", "Afgesloten", "Onbekend"; empty for an unknown code.
QString statusText(int status);

bool isWritable(int mediaType); // CD-R or CD-RW
bool isErasable(int mediaType); // CD-RW
bool isNoDisc(int presence);
bool isUnrecognized(int presence);

} // namespace DiscCodes

// The system's reason for a failed file operation in the user's language, for the Dutch
// messages; the system's own words ("No space left on device") belong in the detail only.
#pragma once

#include <QString>
#include <string>
#include <system_error>

// The reason for an errno value: "de schijf is vol", "geen toegang", ...
std::string systemReason(int errnum);
// The same for an error code of the system's or the generic category; any other category's
// code gets a general reason.
std::string systemReason(const std::error_code& error);
QString systemReasonText(int errnum);
QString systemReasonText(const std::error_code& error);

// The options the windowed program answers itself, before the window system starts, so that
// they work without a display: --help (or -h) gives the usage, --version the version. Every
// other argument is left to the toolkit, which takes its own options (-platform, -style).
#pragma once

#include <QString>
#include <optional>

namespace ProgramOptions {

// The text to print and end with for these arguments; nothing when the program should start.
std::optional<QString> answer(int argc, const char* const* argv);

} // namespace ProgramOptions

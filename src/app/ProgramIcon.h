// The program's icon, the one the desktop's menu shows, for its windows: the PNG sizes
// rendered from the icon's SVG at build time, built into the program.
#pragma once

#include <QIcon>

QIcon programIcon();

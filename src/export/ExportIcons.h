// The pictures of the export dialog, painted rather than loaded so the program carries no
// image files: a floppy disk with a downward arrow (save, also the dialog's icon) and an
// open door with an arrow leaving it (leave the dialog).
#pragma once

#include <QIcon>

QIcon floppyDiskIcon();
QIcon exitDoorIcon();

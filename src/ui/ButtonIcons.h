// The pictures of the picture buttons of every window, drawn here so they scale cleanly and
// need no files.
#pragma once

#include <QIcon>

namespace ButtonIcons {
QIcon exportRecording(); // a floppy disk with a loudspeaker
QIcon saveFile();        // a floppy disk with a downward arrow
QIcon burnCd();          // a compact disc
QIcon zoomIn();          // a magnifier with a plus sign
QIcon zoomOut();         // a magnifier with a minus sign
QIcon zoomFull();        // a magnifier with the letter F
QIcon loopPlay();        // the letter L and a play triangle
QIcon stop();            // a black square
QIcon exitDoor();        // an open door with an arrow leaving it
} // namespace ButtonIcons

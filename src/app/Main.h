// The program's start: shows the splash window, lets it paint, then builds the main window,
// which runs its load steps and closes the splash. Call with a QApplication in place; the
// program's objects live until the application quits.
#pragma once

void Main();

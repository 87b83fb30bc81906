// Background work that yields to the user's: the calling thread, and every thread it starts
// afterwards, runs at a lower priority of the ordinary scheduler. Such a thread still gets a
// share of a core that other work wants (about two fifths), so it slows down under load but
// never stops, as it would at idle priority, where it gets nothing while anything else runs.
#pragma once

// The nice value of background threads.
inline constexpr int BackgroundNice = 2;

// Lowers the calling thread to BackgroundNice; true when the system took it.
bool runInBackground();

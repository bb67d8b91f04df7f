#pragma once

// Whether a window can be shown before the application makes its windows:
// a start that needs no display (the start-up cleaning alone) asks before it
// makes one.

namespace platform {

// True when the X display of $DISPLAY answers (and no other platform than
// xcb is forced through QT_QPA_PLATFORM); false without one, so a program
// started without a desktop never waits on a box no one sees.
bool windowSystemAvailable();

} // namespace platform

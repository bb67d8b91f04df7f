#pragma once

// Threads that work in the background of the window.

namespace platform {

// Lowers the calling thread's priority a little below the window's thread,
// so that a machine whose processors the work fills still gives the window
// its turn promptly. Harmless where the host refuses it.
void lowerCurrentThreadPriority();

} // namespace platform

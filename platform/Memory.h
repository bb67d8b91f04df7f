#pragma once

// The process's heap as the host's allocator keeps it.

namespace platform {

// Hands the pages that the heap holds free back to the system: what the
// threads of a finished walk freed stays in their heaps otherwise, and
// counts in the process's size. Takes some milliseconds on a large heap.
void releaseFreeMemory();

} // namespace platform

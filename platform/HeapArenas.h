#pragma once

namespace platform {

// Every thread of the process allocates from one heap. By default each
// thread that allocates gets a heap of its own, and what it allocated goes
// back to that heap when another thread frees it: a walk's threads list a
// tree, another thread makes the result rows of it and frees the listing,
// and the freed room stays with the walk's heaps while the rows take new
// room. With
// one heap the rows take the listing's room (a search of 300 000 files
// peaks some 50 MB lower). Call once at start, before any thread runs.
void useOneHeap();

} // namespace platform

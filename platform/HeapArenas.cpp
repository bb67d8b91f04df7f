/*
 * Limits glibc malloc to one arena shared by all threads.
 */
#include "platform/HeapArenas.h"

#include <malloc.h>

namespace platform {

void useOneHeap()
{
    ::mallopt(M_ARENA_MAX, 1);
}

} // namespace platform

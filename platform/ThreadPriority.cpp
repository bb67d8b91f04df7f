#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void lowerCurrentThreadPriority()
{
    // On Linux a thread has a nice value of its own, set through its id.
    constexpr int kBackgroundNice = 5;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) + kBackgroundNice);
}

} // namespace platform

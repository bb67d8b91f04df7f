/*
 * Holds one process-wide dialog handler behind a mutex. getOpenFileName copies the handler under
 * the lock and calls the copy outside it, so a dialog that stays open does not hold the lock. An
 * empty handler gives an empty result.
 */
#include "platform/OpenFileDialog.h"

#include <mutex>

namespace platform {

namespace {

struct Handler
{
    std::mutex mutex;
    OpenFileHandler openFile;
};

Handler& handler()
{
    static Handler h;
    return h;
}

} // namespace

void setOpenFileHandler(OpenFileHandler openFile)
{
    Handler& h = handler();
    std::lock_guard lock(h.mutex);
    h.openFile = std::move(openFile);
}

QString getOpenFileName(const OpenFileRequest& request)
{
    OpenFileHandler openFile;
    {
        Handler& h = handler();
        std::lock_guard lock(h.mutex);
        openFile = h.openFile;
    }
    return openFile ? openFile(request) : QString();
}

} // namespace platform

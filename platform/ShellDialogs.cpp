/*
 * Keeps one process-wide folder-browser handler behind a mutex; browseForFolder copies it under
 * the lock and calls it after releasing the lock, returning an empty string when none is set.
 */
#include "platform/ShellDialogs.h"

#include <mutex>

namespace platform {

namespace {

struct Handlers
{
    std::mutex mutex;
    BrowseForFolderHandler browseForFolder;
};

Handlers& handlers()
{
    static Handlers h;
    return h;
}

} // namespace

void setBrowseForFolderHandler(BrowseForFolderHandler handler)
{
    Handlers& h = handlers();
    std::lock_guard lock(h.mutex);
    h.browseForFolder = std::move(handler);
}

QString browseForFolder(const QString& title, unsigned flags)
{
    BrowseForFolderHandler handler;
    {
        Handlers& h = handlers();
        std::lock_guard lock(h.mutex);
        handler = h.browseForFolder;
    }
    return handler ? handler(title, flags) : QString();
}

} // namespace platform

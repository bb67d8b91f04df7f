/*
 * Holds one process-wide save-dialog handler behind a mutex; getSaveFileName copies it under the
 * lock and calls it after the lock is released, so a dialog left open does not block
 * setSaveFileHandler.
 */
#include "platform/SaveFileDialog.h"

#include <mutex>

namespace platform {

namespace {

struct Handler
{
    std::mutex mutex;
    SaveFileHandler saveFile;
};

Handler& handler()
{
    static Handler h;
    return h;
}

} // namespace

void setSaveFileHandler(SaveFileHandler saveFile)
{
    Handler& h = handler();
    std::lock_guard lock(h.mutex);
    h.saveFile = std::move(saveFile);
}

SaveFileAnswer getSaveFileName(const SaveFileRequest& request)
{
    SaveFileHandler saveFile;
    {
        Handler& h = handler();
        std::lock_guard lock(h.mutex);
        saveFile = h.saveFile;
    }
    // With no handler the answer has an empty fileName, which reads as cancelled, and echoes the
    // request's filterIndex.
    if (!saveFile) {
        SaveFileAnswer cancelled;
        cancelled.filterIndex = request.filterIndex;
        return cancelled;
    }
    return saveFile(request);
}

} // namespace platform

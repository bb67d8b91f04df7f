/*
 * Registers a handler that records each file-save request and answers with the next queued path
 * and filter. When the queue is empty it answers with a cancel. The destructor unregisters the
 * handler, which captures this.
 */
#include "tests/support/SaveFileScript.h"

namespace testsupport {

SaveFileScript::SaveFileScript()
{
    platform::setSaveFileHandler([this](const platform::SaveFileRequest& request) {
        m_requests.append(request);
        // A cancel that comes from an empty queue keeps the filter index of the request. An
        // explicit cancel() instead queues an empty path with filter 1.
        if (m_answers.isEmpty()) {
            platform::SaveFileAnswer cancelled;
            cancelled.filterIndex = request.filterIndex;
            return cancelled;
        }
        return m_answers.takeFirst();
    });
}

SaveFileScript::~SaveFileScript()
{
    platform::setSaveFileHandler({});
}

SaveFileScript& SaveFileScript::answer(const QString& windowsPath, int filterIndex)
{
    m_answers.append({windowsPath, filterIndex});
    return *this;
}

SaveFileScript& SaveFileScript::cancel()
{
    m_answers.append({QString(), 1});
    return *this;
}

} // namespace testsupport

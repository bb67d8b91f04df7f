/*
 * Registers a handler that records each file-open request and answers with the next queued Windows
 * path, or an empty string once the queue is used up. The destructor unregisters it.
 */
#include "tests/support/OpenFileScript.h"

namespace testsupport {

OpenFileScript::OpenFileScript()
{
    // The handler captures this, so the object must outlive every dialog call made while it is
    // registered; the destructor resets the handler to empty for that reason.
    platform::setOpenFileHandler([this](const platform::OpenFileRequest& request) {
        m_requests.append(request);
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

OpenFileScript::~OpenFileScript()
{
    platform::setOpenFileHandler({});
}

OpenFileScript& OpenFileScript::answer(const QString& windowsPath)
{
    m_answers.append(windowsPath);
    return *this;
}

} // namespace testsupport

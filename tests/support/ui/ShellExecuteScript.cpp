/*
 * While the object lives, each shell-execute request is recorded and answered with m_answer, which
 * is read at every call; the destructor puts back the handler it replaced.
 */
#include "tests/support/ui/ShellExecuteScript.h"

namespace testsupport {

ShellExecuteScript::ShellExecuteScript()
{
    m_previous = platform::setShellExecuteHandler([this](const platform::ShellExecuteRequest& request) {
        m_requests.append(request);
        return m_answer;
    });
}

ShellExecuteScript::~ShellExecuteScript()
{
    platform::setShellExecuteHandler(m_previous);
}

} // namespace testsupport

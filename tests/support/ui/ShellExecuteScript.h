#pragma once

// Stands in for the desktop while alive: every shellExecute request is
// recorded and answered with success (or the answer set), and nothing is
// opened for real.

#include "platform/ui/ShellExecute.h"

#include <QList>

namespace testsupport {

class ShellExecuteScript
{
public:
    ShellExecuteScript();
    ~ShellExecuteScript();
    ShellExecuteScript(const ShellExecuteScript&) = delete;
    ShellExecuteScript& operator=(const ShellExecuteScript&) = delete;

    void setAnswer(bool answer) { m_answer = answer; }
    const QList<platform::ShellExecuteRequest>& requests() const { return m_requests; }

private:
    QList<platform::ShellExecuteRequest> m_requests;
    platform::ShellExecuteHandler m_previous;
    bool m_answer = true;
};

} // namespace testsupport

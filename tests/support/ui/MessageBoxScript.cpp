/*
 * Scripted handlers for the platform's message boxes and folder browser, active while each object
 * lives. MessageBoxScript installs its handler on construction, puts the previous one back on
 * destruction, then fails the test once for each expectation left unmet. FolderBrowserScript sets
 * an empty handler when it ends.
 */
#include "tests/support/ui/MessageBoxScript.h"

#include "platform/ShellDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

MessageBoxScript::MessageBoxScript()
{
    m_previous =
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& request) { return answer(request); });
}

MessageBoxScript::~MessageBoxScript()
{
    platform::setMessageBoxHandler(m_previous);
    for (const Expected& e : m_expected) {
        ADD_FAILURE() << "expected message box did not appear: " << e.textPart.toStdString();
    }
}

MessageBoxScript& MessageBoxScript::expect(const QString& textPart, int answer)
{
    m_expected.append({textPart, answer});
    return *this;
}

void MessageBoxScript::answerAll(int answer)
{
    m_answerAll = true;
    m_allAnswer = answer;
}

int MessageBoxScript::answer(const platform::MessageBoxRequest& request)
{
    // Every box is recorded, whether it was expected or not.
    m_shown.append(request);
    // Only the oldest expectation is tried: a box that matches a later one falls through to
    // answerAll or to a failure.
    if (!m_expected.isEmpty() && request.text.contains(m_expected.first().textPart)) {
        return m_expected.takeFirst().answer;
    }
    if (m_answerAll) {
        return m_allAnswer;
    }
    ADD_FAILURE() << "unexpected message box: [" << request.caption.toStdString() << "] " << request.text.toStdString();
    return platform::messageBoxCancelAnswer(request.flags);
}

FolderBrowserScript::FolderBrowserScript()
{
    platform::setBrowseForFolderHandler([this](const QString&, unsigned) {
        ++m_asked;
        // Once the queue is empty, every call answers with an empty path, and each call is counted
        // in asked().
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

FolderBrowserScript::~FolderBrowserScript()
{
    platform::setBrowseForFolderHandler({});
}

FolderBrowserScript& FolderBrowserScript::answer(const QString& windowsPath)
{
    m_answers.append(windowsPath);
    return *this;
}

} // namespace testsupport

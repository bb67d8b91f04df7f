#pragma once

// Answers the program's message boxes by script. While a script is alive,
// every box goes to it: an expected box (matched by a part of its text, in
// the order of expect() calls) gets its answer; any other box is a test
// failure and gets the box's cancel answer. At the end, every expected box
// must have appeared.

#include "platform/ui/MessageBox.h"

#include <QList>
#include <QString>

namespace testsupport {

class MessageBoxScript
{
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // The next box whose text contains textPart is answered with answer.
    MessageBoxScript& expect(const QString& textPart, int answer = platform::IDOK);
    // Every box is answered with answer and recorded, none is a failure.
    void answerAll(int answer);

    const QList<platform::MessageBoxRequest>& shown() const { return m_shown; }
    int pending() const { return static_cast<int>(m_expected.size()); }

private:
    int answer(const platform::MessageBoxRequest& request);

    struct Expected
    {
        QString textPart;
        int answer;
    };
    QList<Expected> m_expected;
    QList<platform::MessageBoxRequest> m_shown;
    platform::MessageBoxHandler m_previous;
    bool m_answerAll = false;
    int m_allAnswer = 0;
};

// Answers the shell's folder browser: the queued Windows paths in order, then
// cancel (an empty answer).
class FolderBrowserScript
{
public:
    FolderBrowserScript();
    ~FolderBrowserScript();
    FolderBrowserScript& answer(const QString& windowsPath);
    int asked() const { return m_asked; }

private:
    QList<QString> m_answers;
    int m_asked = 0;
};

} // namespace testsupport

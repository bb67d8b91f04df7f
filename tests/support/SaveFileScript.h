#pragma once

// Answers the common file-save dialog by script: the queued answers in order
// (a Windows path and the filter chosen, counted from 1), then cancel. Every
// request is kept for the test.

#include "platform/SaveFileDialog.h"

#include <QList>
#include <QString>

namespace testsupport {

class SaveFileScript
{
public:
    SaveFileScript();
    ~SaveFileScript();
    SaveFileScript(const SaveFileScript&) = delete;
    SaveFileScript& operator=(const SaveFileScript&) = delete;

    SaveFileScript& answer(const QString& windowsPath, int filterIndex);
    SaveFileScript& cancel();
    const QList<platform::SaveFileRequest>& requests() const { return m_requests; }
    // Answers not yet given.
    int pending() const { return static_cast<int>(m_answers.size()); }

private:
    QList<platform::SaveFileAnswer> m_answers;
    QList<platform::SaveFileRequest> m_requests;
};

} // namespace testsupport

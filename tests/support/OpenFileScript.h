#pragma once

// Answers the common file-open dialog by script: the queued Windows paths in
// order, then cancel (an empty answer). Every request is kept for the test.

#include "platform/OpenFileDialog.h"

#include <QList>
#include <QString>

namespace testsupport {

class OpenFileScript
{
public:
    OpenFileScript();
    ~OpenFileScript();
    OpenFileScript(const OpenFileScript&) = delete;
    OpenFileScript& operator=(const OpenFileScript&) = delete;

    OpenFileScript& answer(const QString& windowsPath);
    const QList<platform::OpenFileRequest>& requests() const { return m_requests; }

private:
    QList<QString> m_answers;
    QList<platform::OpenFileRequest> m_requests;
};

} // namespace testsupport

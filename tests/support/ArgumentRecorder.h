#pragma once

// A host program for host.ini [Programs] that records its arguments, one line
// "[argument]" each, so a test sees exactly how a command line was split.

#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

class ArgumentRecorder
{
public:
    // Writes the recorder into the sandbox and maps programName to it.
    ArgumentRecorder(TestEnv& env, const QString& programName);

    // Everything recorded so far.
    QString log() const;
    // The same as the bytes the program was given.
    QByteArray logBytes() const;
    // Waits until the log holds at least lines lines; false after timeoutMs.
    bool waitForLines(int lines, int timeoutMs = 5000) const;

private:
    QString m_logPath;
};

} // namespace testsupport

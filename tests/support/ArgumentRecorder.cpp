/*
 * Stands a shell script in for a host program. The constructor writes the script into the sandbox
 * and maps the program name to it in the "Programs" host settings. Each run of the script appends
 * its arguments, one bracketed line each, to a log that the readers return and waitForLines polls.
 */
#include "tests/support/ArgumentRecorder.h"

#include <QFile>
#include <QTest>

namespace testsupport {

ArgumentRecorder::ArgumentRecorder(TestEnv& env, const QString& programName)
{
    // Dots in the name become dashes, so "tool.exe" gives the script record-tool-exe and the log
    // record-tool-exe.log.
    const QString script = env.root() + "/record-" + QString(programName).replace('.', '-');
    m_logPath = script + ".log";
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '%1'\n")
                       .arg(m_logPath)
                       .toUtf8());
        file.close();
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.setHostValue("Programs", programName, script);
}

QString ArgumentRecorder::log() const
{
    return QString::fromUtf8(logBytes());
}

QByteArray ArgumentRecorder::logBytes() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ArgumentRecorder::waitForLines(int lines, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return log().count(QLatin1Char('\n')) >= lines; }, timeoutMs);
}

} // namespace testsupport

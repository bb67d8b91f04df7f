/*
 * Test helpers that write a shell script into the TestEnv root and, for mapToolScript, register it
 * under the Windows program name as that program's host path.
 */
#include "tests/support/ToolScript.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

QString writeToolScript(const TestEnv& env, const QString& name, const QByteArray& body)
{
    const QString path = env.root() + "/" + name + ".sh";
    QFile file(path);
    // A failed open or write is a non-fatal test failure, and the path is still returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("#!/bin/sh\n" + body) < 0) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    file.close();
    // Owner read, write and execute let the "#!/bin/sh" line run the file directly.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString mapToolScript(TestEnv& env, const QString& programName, const QByteArray& body)
{
    const QString path = writeToolScript(env, programName, body);
    env.setHostValue("Programs", programName, path);
    return path;
}

} // namespace testsupport

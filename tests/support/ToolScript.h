#pragma once

// Small shell scripts that stand in for the programs the Windows view starts
// (check tools, defragmenters): written into the sandbox, executable, and
// named in host.ini [Programs] when mapped.

#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// Writes "#!/bin/sh" and body to <sandbox>/<name>.sh and returns its host path.
QString writeToolScript(const TestEnv& env, const QString& name, const QByteArray& body);

// Writes the script and maps the Windows program name to it.
QString mapToolScript(TestEnv& env, const QString& programName, const QByteArray& body);

} // namespace testsupport

/*
 * Creates a process-wide sandbox for a test main: home, runtime and prefix folders under one
 * temporary folder, with HOME, the XDG variables and the prefix variable pointing at them. The
 * body then runs with a Czech default locale.
 */
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace testsupport {

bool EnterSandbox(const QString& sandbox)
{
    const QString home = sandbox + "/home";
    if (!QDir().mkpath(home) || !QDir().mkpath(sandbox + "/runtime") || !QDir().mkpath(sandbox + "/prefix")) {
        return false;
    }
    // Qt insists on a private runtime folder and warns on every test otherwise.
    QFile::setPermissions(sandbox + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (sandbox + "/runtime").toLocal8Bit());
    qputenv("QUORVELLE_PREFIX", (sandbox + "/prefix").toLocal8Bit());
    return true;
}

int RunInSandbox(const std::function<int()>& body)
{
    // The QTemporaryDir removes the folder and its contents when this function returns, after body
    // has finished.
    QTemporaryDir sandbox(QDir::tempPath() + "/quorvelle-test-XXXXXX");
    if (!sandbox.isValid() || !EnterSandbox(sandbox.path())) {
        // The return happens before body runs, so body never runs outside a sandbox.
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    return body();
}

} // namespace testsupport

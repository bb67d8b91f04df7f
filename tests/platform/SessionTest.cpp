/*
 * Checks how exitWindows maps its flag combinations to the logoff, shutdown and reboot commands in
 * the [Commands] host settings, and how it runs them. Each test builds its own TestEnv, so host
 * settings and the command log start fresh. Entries are changed with setHostValue, and their runs
 * are read back through commandLog.
 */
#include "platform/Session.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// TestEnv's [Commands] are recorders: nothing here logs off or shuts down.
TEST(Session, ExitFlagsPickTheCommand)
{
    struct Case
    {
        quint32 flags;
        QString logged;
    };
    // With EwxForce the Force entry of the same action runs, and EwxPowerOff uses the shutdown
    // entries.
    const Case cases[] = {
        {EwxLogoff, "logoff\n"},
        {EwxShutdown, "shutdown\n"},
        {EwxReboot, "reboot\n"},
        {EwxReboot | EwxForce, "reboot force\n"},
        {EwxShutdown | EwxForce, "shutdown force\n"},
        {EwxLogoff | EwxForce, "logoff force\n"},
        {EwxPowerOff, "shutdown\n"},
        {EwxPowerOff | EwxForce, "shutdown force\n"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.flags);
        // A fresh environment per case leaves exactly this case's line in the log.
        testsupport::TestEnv env;
        EXPECT_TRUE(exitWindows(t.flags));
        EXPECT_EQ(env.commandLog(), t.logged);
    }
}

TEST(Session, MissingOrFailingCommands)
{
    testsupport::TestEnv env;
    // Without a Force entry the plain command runs.
    env.setHostValue("Commands", "ForceReboot", "");
    EXPECT_TRUE(exitWindows(EwxReboot | EwxForce));
    EXPECT_EQ(env.commandLog(), "reboot\n");

    // Without any entry nothing runs.
    env.setHostValue("Commands", "Shutdown", "");
    EXPECT_FALSE(exitWindows(EwxShutdown));
    // PowerOff has no entry of its own, so emptying Shutdown disables it too.
    EXPECT_FALSE(exitWindows(EwxPowerOff));
    // The log still holds only the earlier reboot, so neither refused call ran anything.
    EXPECT_EQ(env.commandLog(), "reboot\n");

    // A command that fails, or that names no program, is a failure.
    env.setHostValue("Commands", "Logoff", "false");
    EXPECT_FALSE(exitWindows(EwxLogoff));
    env.setHostValue("Commands", "Logoff", "no-such-session-tool");
    EXPECT_FALSE(exitWindows(EwxLogoff));
}

TEST(Session, VariablesAreExpandedWithoutAShell)
{
    testsupport::TestEnv env;
    // Records one argument per line, so that word boundaries show.
    const QString recorder = env.root() + "/args";
    QFile script(recorder);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> '%1/args.log'\n")
                     .arg(env.root())
                     .toUtf8());
    script.close();
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The value holds spaces and a ';'. Finding it as one argument in the log shows that it is
    // substituted as a whole word and that no shell parses the line.
    qputenv("QUORVELLE_TEST_SESSION", "c2 ; touch pwned");
    env.setHostValue("Commands", "Logoff",
                     "\"" + recorder +
                         "\" terminate-session ${QUORVELLE_TEST_SESSION} ${QUORVELLE_UNSET_VARIABLE}x $HOME");
    EXPECT_TRUE(exitWindows(EwxLogoff));
    qunsetenv("QUORVELLE_TEST_SESSION");

    QFile log(env.root() + "/args.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "[terminate-session]\n[c2 ; touch pwned]\n[x]\n[$HOME]\n");
}

} // namespace

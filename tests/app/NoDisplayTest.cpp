// The real program on a machine without a display says so in one line and
// ends with a failure status, instead of aborting in the toolkit's start-up.

#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(NoDisplay, TheProgramSaysItNeedsADesktopAndEnds)
{
    testsupport::TestEnv env;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVELLE_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_NE(program.exitCode(), 0);
    const QString said = QString::fromUtf8(program.readAllStandardError()).trimmed();
    EXPECT_EQ(said.count('\n'), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("grafické prostředí")) << said.toStdString();
    EXPECT_TRUE(said.contains("scripts/run")) << said.toStdString();
}

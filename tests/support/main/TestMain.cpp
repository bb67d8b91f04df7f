// The main of the test binaries that need no window system: a core
// application in a process-wide sandbox, so that even code that runs outside
// a TestEnv never sees the real home folder, trash or settings. Nothing here
// links a widget, so a test that needs one does not build.

#include "tests/support/Sandbox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    return testsupport::RunInSandbox([&] {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    });
}

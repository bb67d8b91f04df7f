// The main of the window tests: an offscreen application in a process-wide
// sandbox, so that even code that runs outside a TestEnv never sees the real
// home folder, trash or settings.

#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/ModalDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// A test that ends with an action still waiting for its modal window leaves
// it behind; it must not fire in the next test of the same process.
class PendingModalActionsReaper : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::cancelPendingModalActions(); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return testsupport::RunInSandbox([&] {
        // QUORVELLE_TEST_SCREEN=1024x768 gives the offscreen desktop one screen
        // of that size, without window frames: the program then allows for
        // frames of its own reckoning, as on a desktop that has not framed a
        // window yet. "1024x768@2" scales it by 2 (QT_SCALE_FACTOR).
        QByteArray screen = qgetenv("QUORVELLE_TEST_SCREEN");
        if (const qsizetype at = screen.indexOf('@'); at > 0) {
            qputenv("QT_SCALE_FACTOR", screen.mid(at + 1));
            screen.truncate(at);
        }
        QTemporaryFile screenConfig(QDir::tempPath() + "/offscreen-XXXXXX.json");
        if (const qsizetype x = screen.indexOf('x'); x > 0 && screenConfig.open()) {
            screenConfig.write(
                R"({"windowFrameMargins": false, "screens": [{"name": "screen", "x": 0, "y": 0, "width": )" +
                screen.left(x) + R"(, "height": )" + screen.mid(x + 1) +
                R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screenConfig.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig.fileName().toLocal8Bit());
        }
        QApplication app(argc, argv);
        // No real box may wait for a person: outside a script, a box is a failure.
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest& request) {
            ADD_FAILURE() << "message box outside a script: [" << request.caption.toStdString() << "] "
                          << request.text.toStdString();
            return static_cast<int>(platform::IDCANCEL);
        });
        // Nor may a test open a document with the real desktop: that would start
        // a program outside the sandbox.
        platform::setShellExecuteHandler([](const platform::ShellExecuteRequest& request) {
            ADD_FAILURE() << "desktop asked to open " << request.target.toStdString() << " outside a script";
            return false;
        });
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new PendingModalActionsReaper);
        return RUN_ALL_TESTS();
    });
}

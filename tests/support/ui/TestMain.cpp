// The main of the window tests: an offscreen application in a process-wide
// sandbox, so that even code that runs outside a TestEnv never sees the real
// home folder, trash or settings.

#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/ModalDialogs.h"

#include <QApplication>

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

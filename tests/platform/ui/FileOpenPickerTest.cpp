/*
 * Checks how a request's label|masks filter string becomes the host picker's filter list with an
 * all-files entry last. Also checks how getOpenFileNameWith asks a given picker until the chosen
 * host file maps to a Windows drive.
 */
#include "platform/ui/FileOpenPicker.h"

#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FileOpenPicker, FiltersKeepTheRequestsMasksAndAddAllFiles)
{
    // The dialog starts on a filter that shows this host's programs.
    EXPECT_EQ(hostNameFilters("Spustitelná aplikace (*.exe)|*.exe"), "Spustitelná aplikace (*);;Všechny soubory (*)");
    // Masks joined by ';' become one space-separated list in parentheses, replacing the label's
    // own "(*.htm)".
    EXPECT_EQ(hostNameFilters("Text|*.txt;*.log|HTML (*.htm)|*.htm;*.html"),
              "Text (*.txt *.log);;HTML (*.htm *.html);;Všechny soubory (*)");
    EXPECT_EQ(hostNameFilters(""), "Všechny soubory (*)");
}

TEST(FileOpenPicker, AnswersAWindowsPathAndRefusesFilesOutsideTheDrives)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Tools\\chk.exe");
    testsupport::MessageBoxScript boxes;
    boxes.expect("neleží na žádné jednotce");

    QStringList starts;
    // The first answer lies on no drive and is refused with the scripted box; the second maps to
    // C:\Tools\chk.exe.
    QStringList answers = {"/proc/version", env.hostPath("C:\\Tools\\chk.exe")};
    OpenFileRequest request;
    request.title = "Nalistování";
    request.fileName = "C:\\Tools\\old.exe";
    const QString chosen =
        getOpenFileNameWith(request, [&](const QString& title, const QString& start, const QString&) {
            EXPECT_EQ(title, "Nalistování");
            starts << start;
            return answers.takeFirst();
        });
    EXPECT_EQ(chosen, "C:\\Tools\\chk.exe");
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0], env.hostPath("C:\\Tools\\"));
    EXPECT_EQ(starts[1], "/proc") << "asked again from the refused file's folder";

    // An empty answer is a cancel.
    EXPECT_TRUE(getOpenFileNameWith(request, [](const QString&, const QString&, const QString&) {
                    return QString();
                }).isEmpty());
}

} // namespace

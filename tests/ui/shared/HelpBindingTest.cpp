/*
 * Exercises the HTML Help binding. A registry key's default value names the control's library,
 * which is loaded and unloaded into the global HHCtrlHandle and HtmlHelp, and ShowHelpTopic and
 * ShowHelpTopicOrSay hand topics to the desktop opener. TestEnv supplies a scripted file system
 * and registry, and ShellExecuteScript records open requests instead of carrying them out.
 * hhInitialization and hhFinalization are paired: the library stays loaded until every
 * initialization has been matched by a finalization.
 */
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/shared/hh.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class HelpBindingTest : public ::testing::Test
{
protected:
    // The handle and function pointer are globals, so unloading here keeps one test's loaded
    // library from leaking into the next.
    void TearDown() override { UnloadHtmlHelp(); }

    // Creates the key under the classes root, then writes the path as its unnamed default value,
    // which is where GetHtmlHelpPath looks.
    void setControlPath(const QString& path)
    {
        ASSERT_TRUE(regCreateKey(RegRoot::ClassesRoot, key));
        ASSERT_TRUE(regWriteValue(RegRoot::ClassesRoot, key, QString(), RegValue::string(path)));
    }

    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;
    const QString key = QString::fromLatin1(kHtmlHelpControlKey);
};

TEST_F(HelpBindingTest, NoLibraryWithoutAKeyOrWithAMissingFile)
{
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // The out-parameter starts non-empty to show that a failed lookup clears it rather than
    // leaving it unchanged.
    QString path = "stale";
    EXPECT_FALSE(GetHtmlHelpPath(path));
    EXPECT_EQ(path, "");

    // A key that names a file that does not exist fails just like a missing key. Loading then
    // leaves both globals empty, and no open request is made.
    setControlPath("C:\\WINDOWS\\system32\\gone.ocx");
    EXPECT_FALSE(GetHtmlHelpPath(path));
    LoadHtmlHelp();
    EXPECT_EQ(HHCtrlHandle, 0u);
    EXPECT_EQ(HtmlHelp, nullptr);
    EXPECT_FALSE(ShowHelpTopic("konfigurace/defaults.htm"));
    EXPECT_TRUE(desktop.requests().isEmpty());
}

TEST_F(HelpBindingTest, LoadedLibraryShowsTopicsOfAnExistingHelpFile)
{
    env.writeFile("C:\\WINDOWS\\system32\\hhctrl.ocx");
    setControlPath("C:\\WINDOWS\\system32\\hhctrl.ocx");
    LoadHtmlHelp();
    ASSERT_NE(HtmlHelp, nullptr);
    // The loaded function pointer is bound to the HtmlHelpA entry.
    EXPECT_EQ(HtmlHelp, HtmlHelpA);

    // Without the help file nothing is shown.
    EXPECT_FALSE(ShowHelpTopic("konfigurace/defaults.htm"));
    EXPECT_TRUE(desktop.requests().isEmpty());

    // Once the help file exists, the request targets it in the program folder, and the topic is
    // passed as parameters with a leading slash.
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    EXPECT_TRUE(ShowHelpTopic("konfigurace/defaults.htm"));
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].target, programFolder() + "tamberly.chm");
    EXPECT_EQ(desktop.requests()[0].parameters, "/konfigurace/defaults.htm");

    // After unloading, both globals are reset, and ShowHelpTopic refuses even though the help file
    // is still there.
    UnloadHtmlHelp();
    EXPECT_EQ(HHCtrlHandle, 0u);
    EXPECT_EQ(HtmlHelp, nullptr);
    EXPECT_FALSE(ShowHelpTopic("konfigurace/defaults.htm"));
}

TEST_F(HelpBindingTest, InitializationRegistersTheControlAndLoadsIt)
{
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // Neither the key nor the control file is set up here. The second call leaves only a count, so
    // one finalization still keeps the library loaded.
    hhInitialization();
    hhInitialization();
    EXPECT_NE(HtmlHelp, nullptr);
    hhFinalization();
    EXPECT_NE(HtmlHelp, nullptr); // still one run open
    EXPECT_TRUE(ShowHelpTopic("diskcleaner/index.htm"));
    hhFinalization();
    EXPECT_EQ(HtmlHelp, nullptr);
}

// A window's help command shows the topic, or says in a box what kept it
// from showing.
TEST_F(HelpBindingTest, TheHelpCommandSaysWhatKeptTheHelpFromShowing)
{
    // Each case removes one precondition. The message is matched as a substring of the box text,
    // and an empty message means the topic must open without any box.
    const struct
    {
        const char* name;
        bool helpFile;
        bool library;
        bool desktopOpens;
        QString message; // empty: the topic shows, no box
    } cases[] = {
        {"no help file", false, true, true, "„" + programFolder() + "tamberly.chm“ nebyl nalezen"},
        {"no HTML Help control", true, false, true, "ovládací prvek HTML Help není registrován"},
        {"the desktop cannot open it", true, true, false, "Nápovědu „tamberly.chm“ se nepodařilo otevřít."},
        {"shown", true, true, true, ""},
    };
    // The control file and key exist for every case; whether the library is loaded is decided per
    // case.
    env.writeFile("C:\\WINDOWS\\system32\\hhctrl.ocx");
    setControlPath("C:\\WINDOWS\\system32\\hhctrl.ocx");
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        if (t.helpFile) {
            env.writeFile("C:\\Program\\tamberly.chm", "help");
        }
        if (t.library) {
            LoadHtmlHelp();
        }
        // Fresh scripts for each case. The opener answers with t.desktopOpens, and every box is
        // answered with OK.
        testsupport::ShellExecuteScript opener;
        opener.setAnswer(t.desktopOpens);
        testsupport::MessageBoxScript boxes;
        boxes.answerAll(IDOK);
        ShowHelpTopicOrSay(nullptr, "konfigurace/defaults.htm");
        if (t.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            ASSERT_EQ(opener.requests().size(), 1);
            EXPECT_EQ(opener.requests()[0].parameters, "/konfigurace/defaults.htm");
        } else {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown()[0].text.contains(t.message)) << boxes.shown()[0].text.toStdString();
            EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_OK | MB_ICONERROR));
        }
        // Each case restores the state to no library and no help file, so later cases are
        // unaffected by earlier ones.
        UnloadHtmlHelp();
        QFile::remove(env.hostPath("C:\\Program\\tamberly.chm"));
    }
}

} // namespace

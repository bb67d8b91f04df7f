// The settings files of the real program, on a private X server, as a person
// meets them: a "tamberly.ini" saved in UTF-16 or with CR-only line ends, or
// with a zero byte in a comment, is read (the exit asks first, as the file
// says) and the save at the exit converts it instead of adding UTF-8 to the
// old text, or keeps the damaged line as it stood; a "vostrelly.ini" with
// a misspelled group key and a gap in its search paths comes out of the
// cleaner window's close with every group and path; and of two copies of the
// program, each keeps the search paths the other one added, whether it
// closes its cleaner window unchanged, with a path of its own added, or at
// the same moment as the other.
//
// The strokes that reach the cleaner window's typed path are worked out first
// on the same window in this process.

#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kCleaner = QStringLiteral("DiskCleaner \\(");
const QString kNewPath = QStringLiteral("C:\\Nova\\");

// Groups 0, 1, 3 and 4 are the user's; group 2 has its title misspelled.
QByteArray trashGroups()
{
    QByteArray text = "[DiskCleanerTrashGroups]\r\n";
    for (int n = 0; n < 5; ++n) {
        const QByteArray i = QByteArray::number(n);
        text += "TrashGroup" + i + (n == 2 ? "_titel" : "_title") + "=Skupina " + i + "\r\n";
        text += "TrashGroup" + i + "_color=" + QByteArray::number(255 * n) + "\r\n";
        text += "TrashGroup" + i + "_selected=" + (n % 2 ? "1" : "0") + "\r\n";
        text += "TrashGroup" + i + "_include=*.x" + i + ";*.y" + i + "\r\n";
        text += "TrashGroup" + i + "_exclude=\r\n";
        text += "TrashGroup" + i + "_quicksearch=0\r\n";
    }
    return text + "\r\n";
}

// Search paths 0 and 2, none at 1.
const QByteArray kPaths = "[DiskCleaner Paths]\r\nSearchDir0=C:\\Data\\\r\nSearchDir0_checked=1\r\n"
                          "SearchDir2=C:\\Temp\\\r\nSearchDir2_checked=0\r\n\r\n";

// The program folder's files, by Windows path.
const QString kSettings = QStringLiteral("C:\\Program\\tamberly.ini");
const QString kCleanerSettings = QStringLiteral("C:\\Program\\vostrelly.ini");

// The strokes that, from the cleaner window as it opens, reach "Přidat cestu
// ručně", and then, with a path typed there, add it.
struct AddPathStrokes
{
    QStringList toEdit;
    QStringList toAdd;
};

AddPathStrokes planAddPath(const QByteArray& cleanerFile)
{
    testsupport::TestEnv sandbox;
    sandbox.makeFolder(kNewPath);
    sandbox.writeFile(kCleanerSettings, cleanerFile);
    StartupWindows windows;
    MainForm->DiskCleanerMClick();
    EXPECT_TRUE(QTest::qWaitForWindowActive(DiskClean));
    const auto tabTo = [](const QWidget* control) {
        QStringList strokes;
        while (QApplication::focusWidget() != control && strokes.size() < 80) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            strokes << "Tab";
        }
        EXPECT_EQ(QApplication::focusWidget(), control);
        return strokes;
    };
    AddPathStrokes plan;
    plan.toEdit = tabTo(DiskClean->Edit1);
    QTest::keyClicks(DiskClean->Edit1, kNewPath);
    plan.toAdd = tabTo(DiskClean->AddButton) << "space";
    QTest::keyClick(DiskClean->AddButton, Qt::Key_Space);
    EXPECT_EQ(DiskClean->PathSelector->findItems(kNewPath, Qt::MatchExactly).size(), 1) << "the plan adds the path";
    return plan;
}

class SettingsFilesRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "not installed: " << missing.toStdString();
        }
        env.makeFolder(kNewPath);
    }

    QProcess& launch() { return x.launch(QStringLiteral(QUORVELLE_EXECUTABLE)); }

    // The visible windows whose title matches, in the order X lists them.
    QStringList windows(const QString& title) const
    {
        return QString::fromLatin1(x.tool("xdotool", {"search", "--onlyvisible", "--name", title}))
            .split('\n', Qt::SkipEmptyParts);
    }

    // A window of that title other than those known already.
    QString newWindow(const QString& title, const QStringList& known) const
    {
        QString found;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                for (const QString& window : windows(title)) {
                    found = known.contains(window) ? found : window;
                }
                return !found.isEmpty();
            },
            20000);
        return found;
    }

    // Opens the cleaner window of the program whose main window this is.
    QString openCleaner(const QString& main)
    {
        const QStringList before = windows(kCleaner);
        x.keys(main, {"F8"});
        return newWindow(kCleaner, before);
    }

    // Closes a cleaner window with Escape; its settings are saved once it is gone.
    bool closeCleaner(const QString& cleaner)
    {
        const qsizetype before = windows(kCleaner).size();
        x.keys(cleaner, {"Escape"});
        return QTest::qWaitFor([&] { return windows(kCleaner).size() < before; }, 20000);
    }

    // Declared first: the sandbox outlives the X session and its programs.
    testsupport::TestEnv env;
    testsupport::XSession x;
};

TEST_F(SettingsFilesRunTest, AUtf16CarriageReturnOrDamagedFileIsReadAndSavedWhole)
{
    ASSERT_TRUE(x.start());
    const QString text = QStringLiteral("; nastavení\r\n[Config]\r\nConfirm close=1\r\n\r\n"
                                        "[DazovoRuzi]\r\nDefaultPath=C:\\Dokumenty\\Účty\\\r\n");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    // A zero byte in the comment: that line is damaged, not the file.
    QByteArray damaged = text.toUtf8();
    damaged.insert(damaged.indexOf("\r\n"), QByteArray("\0!", 2));
    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray kept; // what the saved file begins with
    } cases[] = {
        {"UTF-16 LE with its mark", utf16, text.toUtf8()},
        {"CR-only line ends", text.toUtf8().replace("\r\n", "\r"), text.toUtf8()},
        {"a zero byte in a comment", damaged, damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.writeFile(kSettings, c.bytes);
        QProcess& program = launch();
        const QString main = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(main.isEmpty());
        // "Confirm close=1" was read: the exit asks first.
        x.keys(main, {"alt+x"});
        const QString question = x.waitForWindow("^Potvrzení$", 10000);
        ASSERT_FALSE(question.isEmpty()) << "the exit asks, as the file says";
        x.keys(question, {"shift+Tab", "space"}); // "Ano"; "Ne" has the focus
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);

        // The exit's save: the old text whole in UTF-8, then what the main window keeps.
        const QByteArray saved = env.readFile(kSettings);
        EXPECT_TRUE(saved.startsWith(c.kept)) << saved.toStdString();
        EXPECT_TRUE(platform::isValidUtf8(saved)) << "no mix of encodings";
        EXPECT_EQ(saved.count('\0'), c.kept.count('\0'));
        EXPECT_EQ(saved.count("[Config]"), 1);
        EXPECT_EQ(saved.count("Confirm close="), 1);
        EXPECT_EQ(saved.count('\r'), saved.count("\r\n")) << "every line ends in CR LF";
        EXPECT_TRUE(saved.contains("[Screen]\r\n")) << "the exit saved";
        EXPECT_FALSE(env.exists(kSettings + ".bad"));
    }
}

TEST_F(SettingsFilesRunTest, TheCleanerWindowKeepsAMisspelledGroupAndThePathsPastAGap)
{
    const QByteArray sections = kPaths + trashGroups();
    env.writeFile(kCleanerSettings, "[DiskCleaner]\r\nInclude Temp=1\r\n\r\n" + sections);
    ASSERT_TRUE(x.start());
    QProcess& program = launch();
    const QString main = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(main.isEmpty());
    const QString cleaner = openCleaner(main);
    ASSERT_FALSE(cleaner.isEmpty());
    ASSERT_TRUE(closeCleaner(cleaner));

    const QByteArray saved = env.readFile(kCleanerSettings);
    EXPECT_TRUE(saved.contains("[DiskCleaner (BigFiles)]\r\n")) << "the close saved";
    EXPECT_TRUE(saved.contains(sections)) << "every group and path as it stood:\n" << saved.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

// Two copies of the program with their cleaner windows open, the second
// adding the path C:\Nova\ to its list. The first closes its window
// unchanged, or adds C:\Jina\ to its list and closes it afterwards, or adds
// it and both windows close at the same moment. Every path either copy kept
// or added is in the file, once.
TEST_F(SettingsFilesRunTest, PathsAddedByTwoCopiesAllSurviveTheirCleanersClosing)
{
    const QByteArray original = "[DiskCleaner]\r\nInclude Temp=1\r\n\r\n" + kPaths + trashGroups();
    const AddPathStrokes addPath = planAddPath(original);
    ASSERT_FALSE(HasFailure());
    const QString otherPath = QStringLiteral("C:\\Jina\\");
    env.makeFolder(otherPath);
    ASSERT_TRUE(x.start());
    enum class First { Unchanged, AddsAfterwards, AddsAndClosesTogether };
    for (const First first : {First::Unchanged, First::AddsAfterwards, First::AddsAndClosesTogether}) {
        SCOPED_TRACE(int(first));
        env.writeFile(kCleanerSettings, original);

        // Both copies run and have their cleaner windows open.
        QProcess& firstProgram = launch();
        const QString firstMain = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(firstMain.isEmpty());
        QProcess& secondProgram = launch();
        const QString secondMain = newWindow("^Quorvelle$", {firstMain});
        ASSERT_FALSE(secondMain.isEmpty());
        const QString firstCleaner = openCleaner(firstMain);
        ASSERT_FALSE(firstCleaner.isEmpty());
        const QString secondCleaner = openCleaner(secondMain);
        ASSERT_FALSE(secondCleaner.isEmpty());

        const auto add = [&](const QString& cleaner, const QString& path) {
            x.keys(cleaner, addPath.toEdit);
            x.tool("xdotool", {"type", "--delay", "40", path});
            x.keys(cleaner, addPath.toAdd);
        };
        add(secondCleaner, kNewPath);
        if (first == First::AddsAndClosesTogether) {
            add(firstCleaner, otherPath);
            // Escape to both windows in one run of the tool, milliseconds apart.
            const qsizetype before = windows(kCleaner).size();
            x.tool("xdotool", {"windowfocus", "--sync", secondCleaner, "key", "Escape", "windowfocus", "--sync",
                               firstCleaner, "key", "Escape"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return windows(kCleaner).size() <= before - 2; }, 20000));
        } else {
            ASSERT_TRUE(closeCleaner(secondCleaner));
            const QByteArray added = env.readFile(kCleanerSettings);
            ASSERT_TRUE(added.contains("=C:\\Nova\\\r\n")) << added.toStdString();
            if (first == First::AddsAfterwards) {
                add(firstCleaner, otherPath);
            }
            ASSERT_TRUE(closeCleaner(firstCleaner));
        }

        const QByteArray saved = env.readFile(kCleanerSettings);
        QList<const char*> paths{"=C:\\Data\\\r\n", "=C:\\Temp\\\r\n", "=C:\\Nova\\\r\n"};
        if (first != First::Unchanged) {
            paths << "=C:\\Jina\\\r\n";
        }
        for (const char* path : paths) {
            EXPECT_EQ(saved.count(path), 1) << path << "\n" << saved.toStdString();
        }
        EXPECT_TRUE(saved.contains(trashGroups())) << "the groups as they stood";
        // The file is checked: the copies end without another save.
        for (QProcess* program : {&firstProgram, &secondProgram}) {
            program->kill();
            program->waitForFinished(20000);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows("^Quorvelle$").isEmpty(); }, 20000));
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace

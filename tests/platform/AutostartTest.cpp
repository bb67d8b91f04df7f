/*
 * Tests the desktop autostart entry functions against a sandbox home from TestEnv. Each test
 * writes an entry, reads it back with readEntry, and undoes the file's escaping with
 * unescapeString and splitExec. The argument list is then compared with the one passed in, so the
 * quoting rules of desktopExecValue are checked by round trip as well as by exact text. Later
 * tests check rewrite avoidance by file time, and reported failures.
 */
#include "platform/Autostart.h"

#include "platform/Folders.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A desktop entry's string value as a reader of the file sees it.
QString unescapeString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash as the last character fails the bound check and is appended as is. Unknown
        // escapes yield the next character, so "\\\\" gives one backslash and "a\\sb" gives "a b".
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == 's'   ? QChar(' ')
                   : next == 'n' ? QChar('\n')
                   : next == 't' ? QChar('\t')
                   : next == 'r' ? QChar('\r')
                                 : next;
            continue;
        }
        out += value[i];
    }
    return out;
}

// The Exec rules as a launcher applies them: blanks separate arguments,
// double quotes group them, a backslash inside quotes takes the next
// character literally, "%%" is a "%".
QStringList splitExec(const QString& exec)
{
    QStringList argv;
    QString current;
    bool inQuotes = false;
    // Separates an empty quoted argument from no argument at all: "\"q\" \"\"" yields ["q", ""],
    // while runs of blanks yield nothing.
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Inside quotes a backslash keeps the next character whatever it is, so "\"a\\\"b\""
            // yields a"b. Outside quotes a backslash is plain text.
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                current += c;
                ++i;
            } else {
                current += c;
            }
        } else if (c == ' ') {
            // Only pushes when something was seen since the last blank, so "a  b" gives two
            // arguments, not three.
            if (hasArgument) {
                argv << current;
            }
            current.clear();
            hasArgument = false;
        } else if (c == '"') {
            // An opening quote alone already counts as an argument, which is how "\"\"" becomes
            // one empty string.
            inQuotes = true;
            hasArgument = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += c;
            hasArgument = true;
            ++i;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (hasArgument) {
        argv << current;
    }
    return argv;
}

// Returns an empty map if the file cannot be opened. Values stay escaped as written. Lines with no
// '=' or starting with '=' are skipped, and a repeated key keeps its last value.
QMap<QString, QString> readEntry(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    for (const QString& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) {
            values.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return values;
}

// Each case is checked both ways: desktopExecValue must give the exact text, and splitExec must
// give back the arguments.
TEST(Autostart, ExecQuotesOnlyWhatTheRulesRequire)
{
    struct Case
    {
        QStringList argv;
        QString exec;
    };
    const Case cases[] = {
        {{"/usr/bin/quorvelle", "/m", "/i"}, "/usr/bin/quorvelle /m /i"},
        {{"/opt/My Apps/quorvelle", "/m"}, "\"/opt/My Apps/quorvelle\" /m"},
        {{"/opt/a\"b$c`d\\e/quorvelle"}, "\"/opt/a\\\"b\\$c\\`d\\\\e/quorvelle\""},
        {{"/opt/100%/quorvelle"}, "/opt/100%%/quorvelle"},
        {{"/opt/100 %/quorvelle"}, "\"/opt/100 %%/quorvelle\""},
        {{"/opt/it's(x)/q", ""}, "\"/opt/it's(x)/q\" \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.join('|').toStdString());
        EXPECT_EQ(desktopExecValue(c.argv), c.exec);
        EXPECT_EQ(splitExec(c.exec), c.argv);
    }
}

TEST(Autostart, EntryStartsTheRunningProgramWithItsSwitches)
{
    // TestEnv points the home folder into its sandbox, which is why the autostart folder is
    // expected under env.root().
    testsupport::TestEnv env;
    EXPECT_EQ(autostartFolder(), env.root() + "/home/.config/autostart");
    EXPECT_EQ(autostartEntryPath("Quorvelle"), env.root() + "/home/.config/autostart/quorvelle.desktop");

    // The entry is expected to name the running executable from
    // QCoreApplication::applicationFilePath() in both TryExec and Exec, followed by the given
    // switches.
    ASSERT_TRUE(writeAutostartEntry("Quorvelle", programFile(), {"/m", "/i"}));
    const QMap<QString, QString> entry = readEntry(autostartEntryPath("Quorvelle"));
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Quorvelle");
    const QString executable = QCoreApplication::applicationFilePath();
    EXPECT_EQ(unescapeString(entry.value("TryExec")), executable);
    EXPECT_EQ(splitExec(unescapeString(entry.value("Exec"))), QStringList({executable, "/m", "/i"}));

    ASSERT_TRUE(removeAutostartEntry("Quorvelle"));
    EXPECT_FALSE(QFileInfo::exists(autostartEntryPath("Quorvelle")));
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(removeAutostartEntry("Quorvelle")) << "no entry left is success";
}

TEST(Autostart, ProgramPathWithBlanksAndEscapesSurvivesTheFile)
{
    testsupport::TestEnv env;
    // The host folder's name holds a '"', which the Windows view spells U+F022.
    const QString windows = "C:\\Program Files\\Q $`" + QString(QChar(0xF022)) + "uo\\100%\\quorvelle";
    env.writeFile(windows, "#!/bin/sh\n");
    // The entry must hold the host form of the Windows-style path, not the path as passed in.
    const QString host = env.hostPath(windows);
    ASSERT_TRUE(writeAutostartEntry("Quorvelle", windows, {"/i"}));
    const QMap<QString, QString> entry = readEntry(autostartEntryPath("Quorvelle"));
    EXPECT_EQ(unescapeString(entry.value("TryExec")), host);
    EXPECT_EQ(splitExec(unescapeString(entry.value("Exec"))), QStringList({host, "/i"}));
    // The raw Exec value must open with a quote, since the host path holds blanks.
    EXPECT_TRUE(entry.value("Exec").startsWith("\"")) << entry.value("Exec").toStdString();
}

TEST(Autostart, UnchangedEntryIsNotWrittenAgain)
{
    testsupport::TestEnv env;
    ASSERT_TRUE(writeAutostartEntry("Quorvelle", programFile(), {"/m"}));
    const QString path = autostartEntryPath("Quorvelle");
    // Three days back is far enough that a rewrite would give a visibly different modification
    // time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(writeAutostartEntry("Quorvelle", programFile(), {"/m"}));
    // The same switches again leave the file untouched, so its time stays the one set above.
    EXPECT_EQ(QFileInfo(path).lastModified(), old);

    // A changed switch list does rewrite the file, moving its time and ending Exec with both
    // switches.
    ASSERT_TRUE(writeAutostartEntry("Quorvelle", programFile(), {"/m", "/i"}));
    EXPECT_NE(QFileInfo(path).lastModified(), old);
    EXPECT_TRUE(readEntry(path).value("Exec").endsWith(" /m /i"));
}

TEST(Autostart, FailuresAreReported)
{
    testsupport::TestEnv env;
    // A drive letter with no host mapping cannot be turned into a host path, so writing fails.
    EXPECT_FALSE(writeAutostartEntry("Quorvelle", "Q:\\nowhere\\quorvelle", {})) << "no host path";
    EXPECT_FALSE(writeAutostartEntry("Quorvelle", QString(), {}));

    // A file where the folder should be: the entry cannot be written.
    QFile blocker(autostartFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writeAutostartEntry("Quorvelle", programFile(), {"/m"}));
}

} // namespace

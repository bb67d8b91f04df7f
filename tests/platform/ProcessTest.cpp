/*
 * Tests how Windows-style command lines become host processes: splitCommandLine,
 * resolveCommandLine mapping a program name to a host argv, and the handle-based calls for
 * starting, reading output, waiting, terminating and closing. The fixture writes small shell
 * scripts into the test's C:\Program folder and starts them through their Windows paths. A
 * ProcessHandle is a positive number that stops working once closed; failures return -1 or false
 * and set lastError, which the tests check. /proc is read to check that ended children are reaped.
 */
#include "platform/Process.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

TEST(CommandLine, SplitsWithTheWindowsRules)
{
    struct Case
    {
        QString line;
        QStringList words;
    };
    // Program name aside, the cases follow the Windows argument rules: 2n backslashes before a
    // quote give n and toggle quoting, 2n+1 give n and a literal quote, backslashes elsewhere stay
    // literal.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"chkdsk.exe C:", {"chkdsk.exe", "C:"}},
        {"  scandskw.exe   C: D:  /Preview ", {"scandskw.exe", "C:", "D:", "/Preview"}},
        {"\"C:\\Program Files\\tool.exe\" /n", {"C:\\Program Files\\tool.exe", "/n"}},
        // The program name keeps its backslashes, even before a quote.
        {"C:\\dir\\\"x y\" a", {"C:\\dir\\x y", "a"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"\"", {"p", ""}},
        {"p a\\\\b", {"p", "a\\\\b"}},       // backslashes without a quote are literal
        {"p C:\\dir\\", {"p", "C:\\dir\\"}}, // a trailing backslash too
        {"p a\\\"b", {"p", "a\"b"}},         // 1 backslash + quote: a quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}}, // 2 backslashes + quote: one backslash, quoting
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},   // 3 backslashes + quote: one backslash and a quote
        {"p \"C:\\dir\\\\\" x", {"p", "C:\\dir\\", "x"}},
        {"p \"a\"\"b\" c", {"p", "a\"b", "c"}}, // "" inside quotes is a quote
        {"p \"unterminated arg", {"p", "unterminated arg"}},
        {"p\ta\tb", {"p", "a", "b"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.line.toStdString());
        EXPECT_EQ(splitCommandLine(t.line), t.words);
    }
}

class ProcessTest : public ::testing::Test
{
protected:
    // An executable shell script in "C:\Program\"; returns its Windows path.
    QString script(const QString& name, const QByteArray& body)
    {
        // env.programFile gives the host file behind C:\Program\name.
        const QString path = env.programFile(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        // Owner read, write and execute only; without the execute bit the script could not be
        // started.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return "C:\\Program\\" + name;
    }

    // Reads output until the pipe ends (or 10 s pass).
    QByteArray readAll(ProcessHandle handle)
    {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        bool atEnd = false;
        // Each round waits up to 100 ms for output, then takes what is there, up to 1 MiB; the
        // loop ends when atEnd reports the pipe's end or after 10 s.
        while (!atEnd && timer.elapsed() < 10000) {
            waitForProcessOutput(handle, 100);
            out += readProcessOutput(handle, 1 << 20, &atEnd);
        }
        EXPECT_TRUE(atEnd);
        return out;
    }

    testsupport::TestEnv env;
};

TEST_F(ProcessTest, ResolvesProgramNames)
{
    const QString tool = script("check", "exit 0");
    const QString toolHost = env.programFile("check");
    // [Programs] maps a Windows program name to a host command; the value may quote the path and
    // add arguments, which go before the caller's.
    env.setHostValue("Programs", "chkdsk.exe", "\"" + toolHost + "\" -v");
    env.setHostValue("Programs", "defrag", toolHost);
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());

    struct Case
    {
        QString line;
        QStringList argv; // empty: resolves to nothing
    };
    // Lookup ignores case and a missing or extra .exe: CHKDSK finds chkdsk.exe and defrag.exe
    // finds defrag. A C:\Program path reaches the script's host file; a bare name with no entry
    // resolves as QStandardPaths finds it, as sh does.
    const Case cases[] = {
        {"chkdsk.exe C:", {toolHost, "-v", "C:"}},
        {"CHKDSK C: /f", {toolHost, "-v", "C:", "/f"}},
        {"defrag.exe \"C: \"", {toolHost, "C: "}},
        {tool + " x", {toolHost, "x"}},
        {"\"C:\\Program\\check.exe\" y", {toolHost, "y"}}, // ".exe" that the host file lacks
        {"sh -c x", {sh, "-c", "x"}},
        {"sh.exe", {sh}},
        {"C:\\Program\\missing.exe", {}},
        {"no-such-program-here", {}},
        {"/bin/sh", {}}, // a host path is not a Windows command line
        {"Q:\\tool.exe", {}},
        {"", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.line.toStdString());
        EXPECT_EQ(resolveCommandLine(t.line), t.argv);
    }

    // A name that resolves to nothing fails the start with -1 and ErrorFileNotFound.
    EXPECT_EQ(startProcess("no-such-program-here"), -1);
    EXPECT_EQ(lastError(), ErrorFileNotFound);
}

// Gives this process a standard input that holds text, for the length of the scope.
class InputHoldingText
{
public:
    explicit InputHoldingText(const QByteArray& text)
    {
        // On a failed pipe the constructor returns with m_ok false and m_saved -1, so the
        // destructor leaves standard input alone.
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) {
            return;
        }
        // The write end is closed right after, so a reader gets the text and then end of file.
        m_ok = ::write(fds[1], text.constData(), static_cast<size_t>(text.size())) == text.size();
        ::close(fds[1]);
        // The original standard input is saved for the destructor to put back.
        m_saved = ::dup(STDIN_FILENO);
        m_ok = m_ok && m_saved >= 0 && ::dup2(fds[0], STDIN_FILENO) == STDIN_FILENO;
        ::close(fds[0]);
    }
    ~InputHoldingText()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
    }
    bool ok() const { return m_ok; }

private:
    int m_saved = -1;
    bool m_ok = false;
};

TEST_F(ProcessTest, CapturesOutputAndExitCode)
{
    // The script prints its first argument, a line on stderr, its working folder, then whatever
    // its standard input holds, and exits with 3.
    const QString tool = script("talk", "echo \"out $1\"; echo 'err' >&2; pwd; cat; exit 3");
    StartOptions options;
    options.captureOutput = true;
    options.workingDirectory = "C:\\Temp\\";
    // Whatever this program's own input holds, the tool reads nothing.
    const InputHoldingText input("typed into the program\n");
    ASSERT_TRUE(input.ok());
    const ProcessHandle handle = startProcess(tool + " \"a b\"", options);
    ASSERT_GT(handle, 0);
    const QByteArray out = readAll(handle);
    EXPECT_EQ(out, "out a b\nerr\n" + QFile::encodeName(env.hostPath("C:\\Temp")) + "\n");
    ASSERT_EQ(waitForProcess(handle, 10000), WaitResult::Finished);
    EXPECT_FALSE(isProcessRunning(handle));
    quint32 code = 0;
    ASSERT_TRUE(processExitCode(handle, code));
    EXPECT_EQ(code, 3u);
    closeProcessHandle(handle);
    // After closing, the handle is unknown: waits fail and no exit code is given.
    EXPECT_EQ(waitForProcess(handle, 0), WaitResult::Failed);
    EXPECT_FALSE(processExitCode(handle, code));

    // A start with a window of its own (as the console window runs its tools) too.
    options.hidden = false;
    const ProcessHandle shown = startProcess(tool + " b", options);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(readAll(shown), "out b\nerr\n" + QFile::encodeName(env.hostPath("C:\\Temp")) + "\n");
    closeProcessHandle(shown);

    // A working folder that does not exist fails the start with ErrorDirectory.
    options.workingDirectory = "C:\\No such folder";
    EXPECT_EQ(startProcess(tool, options), -1);
    EXPECT_EQ(lastError(), ErrorDirectory);
}

TEST_F(ProcessTest, WaitsWithTimeoutAndTerminates)
{
    // exec replaces the shell with sleep, so the process started is the one that sleeps.
    const QString sleeper = script("sleeper", "echo started; exec sleep 30");
    StartOptions options;
    options.captureOutput = true;
    const ProcessHandle handle = startProcess(sleeper, options);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitForProcessOutput(handle, 10000));
    EXPECT_EQ(readProcessOutput(handle, 100), "started\n");

    // 50 ms against a 30 s sleep: the wait times out and no exit code exists yet.
    EXPECT_EQ(waitForProcess(handle, 50), WaitResult::Timeout);
    EXPECT_TRUE(isProcessRunning(handle));
    quint32 code = 0;
    EXPECT_FALSE(processExitCode(handle, code));

    // The code given to terminateProcess is the exit code reported afterwards, not one derived
    // from a signal.
    ASSERT_TRUE(terminateProcess(handle, 77));
    EXPECT_EQ(waitForProcess(handle, 10000), WaitResult::Finished);
    ASSERT_TRUE(processExitCode(handle, code));
    EXPECT_EQ(code, 77u);
    bool atEnd = false;
    // The pipe reports its end once the process is gone.
    readProcessOutput(handle, 100, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_FALSE(terminateProcess(handle, 1)); // it has ended already
    closeProcessHandle(handle);
}

TEST_F(ProcessTest, TerminateOutlastsAProgramThatIgnoresSigterm)
{
    // Ignores SIGTERM and keeps starting sleep children, so a SIGTERM to the shell alone would not
    // end it.
    const QString stubborn = script("stubborn", "trap '' TERM; echo ready; while :; do sleep 0.05; done");
    StartOptions options;
    options.captureOutput = true;
    const ProcessHandle handle = startProcess(stubborn, options);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitForProcessOutput(handle, 10000));
    ASSERT_TRUE(terminateProcess(handle, 5));
    // Checked at once, with no wait, so terminateProcess must not return while the process still
    // runs.
    EXPECT_FALSE(isProcessRunning(handle));
    quint32 code = 0;
    ASSERT_TRUE(processExitCode(handle, code));
    EXPECT_EQ(code, 5u);
    // The whole group went: nothing holds the pipe open any more.
    EXPECT_EQ(readAll(handle), "ready\n");
    closeProcessHandle(handle);
}

TEST_F(ProcessTest, ExitCodesOfSignalsAndHiddenInput)
{
    struct Case
    {
        QByteArray body;
        quint32 code;
    };
    const Case cases[] = {
        {"exit 0", 0},      {"exit 255", 255}, {"kill -KILL $$", 128 + 9}, {"kill -TERM $$", 128 + 15},
        {"cat; exit 4", 4}, // hidden: standard input is empty, never the test's own
    };
    int n = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.body.toStdString());
        // Started without options; each script gets its own name from the counter.
        const ProcessHandle handle = startProcess(script(QString("case%1").arg(++n), t.body));
        ASSERT_GT(handle, 0);
        ASSERT_EQ(waitForProcess(handle, 10000), WaitResult::Finished);
        quint32 code = 0;
        ASSERT_TRUE(processExitCode(handle, code));
        EXPECT_EQ(code, t.code);
        closeProcessHandle(handle);
    }
}

// Children of this process that have ended and were not reaped.
int zombieChildren()
{
    int zombies = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...": comm may hold blanks, so split after ")".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // Counts entries in state Z whose parent is this test process.
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == ::getpid()) {
            ++zombies;
        }
    }
    return zombies;
}

TEST_F(ProcessTest, HandlesAreNeverReusedAndChildrenAreReaped)
{
    const QString quick = script("quick", "exit 0");
    const ProcessHandle first = startProcess(quick);
    const ProcessHandle second = startProcess(quick);
    ASSERT_GT(first, 0);
    // Handles grow: each start gets a larger number than the one before.
    ASSERT_GT(second, first);
    // Closed before the child ended: nobody waits, yet it must not linger.
    closeProcessHandle(first);
    closeProcessHandle(second);
    const ProcessHandle third = startProcess(quick);
    EXPECT_GT(third, second);
    ASSERT_EQ(waitForProcess(third, 10000), WaitResult::Finished);
    closeProcessHandle(third);

    int zombies = -1;
    // Reaping may lag the exit, so the count is polled for up to 2 s and the last value is what
    // the test checks.
    [[maybe_unused]] const bool reaped = QTest::qWaitFor(
        [&] {
            zombies = zombieChildren();
            return zombies == 0;
        },
        2000);
    EXPECT_EQ(zombies, 0);
    // first was closed, so waiting on it fails with ErrorInvalidHandle even though later processes
    // were started.
    EXPECT_EQ(waitForProcess(first, 0), WaitResult::Failed);
    EXPECT_EQ(lastError(), ErrorInvalidHandle);
}

} // namespace

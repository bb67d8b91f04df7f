/*
 * Tests TDosMemo, which turns a command's raw output into lines on a TDosMemoLines target.
 * ParseOutput splits the bytes on LF and trims each line. It keeps a line ended by CR open, so the
 * next non-empty text replaces it, and it joins UTF-8 bytes split between reads. Execute starts
 * the command line, ReadOutput takes whatever output is ready without waiting, and Finish gives
 * the exit code. The fixture maps tool names to shell scripts in the sandbox, so real processes
 * run.
 */
#include "core/DosMemo.h"

#include "platform/Host.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ToolScript.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A line target kept in a string list. replaceLastLine adds a line when there is none, so a
// replacement on an empty target still shows its text.
class StringLines : public TDosMemoLines
{
public:
    int lineCount() const override { return static_cast<int>(lines.size()); }
    void addLine(const QString& line) override { lines << line; }
    void replaceLastLine(const QString& line) override
    {
        if (lines.isEmpty()) {
            lines << line;
        } else {
            lines.last() = line;
        }
    }
    QStringList lines;
};

void feed(TDosMemo& memo, const QByteArray& bytes)
{
    // The bytes are passed with an explicit size, so a read may end inside a UTF-8 character as a
    // real pipe read can.
    memo.ParseOutput(bytes.constData(), bytes.size());
}

TEST(DosMemo, SplitsLinesAndRewritesAfterCarriageReturn)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> reads;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing written", {}, {}},
        {"CR LF and LF", {"A\r\nB\n"}, {"A", "B"}},
        {"x CR CR LF is one line", {"x\r\r\n"}, {"x"}},
        {"a progress counter ends as its last value", {"first\rsecond\r\n"}, {"second"}},
        {"a line ended by CR is replaced by the next non-empty line", {"10 %\r", "\r", "done\n"}, {"done"}},
        {"an empty line after LF is kept", {"a\n\nb\n"}, {"a", "", "b"}},
        {"lines are trimmed of blanks and control characters", {"  padded \t\x01\r\n"}, {"padded"}},
        {"a leading CR LF adds one empty line", {"\r\n", "x\n"}, {"", "x"}},
        {"a line split over reads", {"Kont", "rola\r", "\n"}, {"Kontrola"}},
        {"a Czech letter split between two reads stays whole",
         {QByteArray("Kontrola jednotky ok ") + "\xC5", QByteArray("\xBE") + "luťoučký kůň\n"},
         {QString::fromUtf8("Kontrola jednotky ok žluťoučký kůň")}},
        {"text before CR is replaced by the next line, even across reads",
         {"5 procent\r", "50 procent\r", "100 procent\r\nHotovo\r\n"},
         {"100 procent", "Hotovo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringLines lines;
        TDosMemo memo;
        memo.SetListBox(&lines);
        for (const QByteArray& read : c.reads) {
            feed(memo, read);
        }
        EXPECT_EQ(lines.lines, c.expected);
        // LineCount is the index of the last line, one less than the number of lines, so it reads
        // -1 when nothing was written.
        EXPECT_EQ(memo.LineCount(), lines.lineCount() - 1);
    }
}

TEST(DosMemo, AddLineTrimsAndCountsFromMinusOne)
{
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    EXPECT_EQ(memo.LineCount(), -1);
    // The leading blanks and the blank after the final comma are trimmed, while the blanks inside
    // the text stay.
    memo.AddLine(QStringLiteral("  POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem, "));
    // An empty text still adds a line, taking LineCount from 0 to 1.
    memo.AddLine(QString());
    EXPECT_EQ(memo.LineCount(), 1);
    EXPECT_EQ(lines.lines,
              QStringList({QStringLiteral("POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem,"), ""}));
}

class DosMemoRun : public ::testing::Test
{
protected:
    void mapTool(const QString& name, const QByteArray& body) { testsupport::mapToolScript(env, name, body); }

    // Runs the command to its end, reading its output as the console window's timer does.
    quint32 run(TDosMemo& memo, const QString& commandLine)
    {
        memo.SetCommandLine(commandLine);
        // A zero handle means the command did not start. Finish still gives the exit code, which
        // is 0 in that case, as ACommandThatCannotStartGivesZero shows.
        const platform::ProcessHandle handle = memo.Execute();
        if (handle == 0) {
            return memo.Finish();
        }
        QElapsedTimer clock;
        clock.start();
        // Output is read every 20 ms while the process runs, for at most 20 s. It is read once
        // more after the process ends, so bytes written just before exit are still parsed.
        while (platform::waitForProcess(handle, 20) == platform::WaitResult::Timeout && clock.elapsed() < 20000) {
            memo.ReadOutput();
        }
        memo.ReadOutput();
        return memo.Finish();
    }

    testsupport::TestEnv env;
};

TEST_F(DosMemoRun, ShowsACommandsOutputAndReturnsItsExitCode)
{
    // The script ends each progress count with CR and pauses between counts, so the counts arrive
    // in separate reads. Only the last count, ended by CR LF, is left as a line.
    mapTool("chkdsk.exe", "printf 'Kontrola svazku %s\\r\\n' \"$1\"\n"
                          "printf '10 procent hotovo\\r'; sleep 0.1\n"
                          "printf '60 procent hotovo\\r'; sleep 0.1\n"
                          "printf '100 procent hotovo\\r\\n'\n"
                          "printf 'Soubor \\305\\276lu\\305\\245ou\\304\\215k\\303\\275 k\\305\\257\\305\\210 je v "
                          "po\\305\\231\\303\\241dku.\\n'\n"
                          "exit 3\n");
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    EXPECT_EQ(run(memo, QStringLiteral("chkdsk.exe C:")), 3u);
    EXPECT_EQ(lines.lines, QStringList({QStringLiteral("Kontrola svazku C:"), QStringLiteral("100 procent hotovo"),
                                        QStringLiteral("Soubor žluťoučký kůň je v pořádku.")}));
    // After Finish the memo no longer holds the process handle.
    EXPECT_EQ(memo.ProcessHandle(), 0);
}

TEST_F(DosMemoRun, CommandsShareTheListAndTheCarriageReturnState)
{
    // first ends its output with text closed by CR, which leaves the memo after a CR. The first
    // line of second then replaces "prubeh" instead of following it.
    mapTool("first", "printf 'jedna\\n'\nprintf 'prubeh\\r'\nexit 1\n");
    mapTool("second", "printf 'dva\\n'\nexit 0\n");
    mapTool("silent", "exit 7\n");
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    EXPECT_EQ(run(memo, QStringLiteral("first")), 1u);
    EXPECT_EQ(run(memo, QStringLiteral("second")), 0u);
    EXPECT_EQ(lines.lines, QStringList({"jedna", "dva"}));
    // A command without output changes no line, but its exit code is still returned.
    EXPECT_EQ(run(memo, QStringLiteral("silent")), 7u);
    EXPECT_EQ(lines.lines, QStringList({"jedna", "dva"}));
}

TEST_F(DosMemoRun, ALastLineWithoutLineEndIsShown)
{
    mapTool("tail", "printf 'radek\\nkonec bez konce radku'\n");
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    EXPECT_EQ(run(memo, QStringLiteral("tail")), 0u);
    EXPECT_EQ(lines.lines, QStringList({"radek", "konec bez konce radku"}));
    // The text without a line end still becomes a line, and the memo is not left in the after-CR
    // state.
    EXPECT_FALSE(memo.AfterCR());
}

TEST_F(DosMemoRun, ACommandThatCannotStartGivesZero)
{
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    memo.SetCommandLine(QStringLiteral("chkdsk.exe C:"));
    // No tool named chkdsk.exe is mapped in this sandbox, so Execute returns 0. ReadOutput then
    // adds no line and Finish gives 0.
    EXPECT_EQ(memo.Execute(), 0);
    memo.ReadOutput();
    EXPECT_EQ(memo.Finish(), 0u);
    EXPECT_TRUE(lines.lines.isEmpty());
}

TEST_F(DosMemoRun, ReadOutputNeverWaitsForTheCommand)
{
    // The command runs until it is ended.
    mapTool("slow", "printf 'start\\n'\nexec sleep 60\n");
    StringLines lines;
    TDosMemo memo;
    memo.SetListBox(&lines);
    memo.SetCommandLine(QStringLiteral("slow"));
    const platform::ProcessHandle handle = memo.Execute();
    ASSERT_GT(handle, 0);
    const bool started = QTest::qWaitFor(
        [&] {
            memo.ReadOutput();
            return !lines.lines.isEmpty();
        },
        20000);
    ASSERT_TRUE(started);
    // A wait of 0 ms only polls. Timeout means the command was still running when its first line
    // had already been shown.
    EXPECT_EQ(platform::waitForProcess(handle, 0), platform::WaitResult::Timeout) << "the line came while it runs";
    EXPECT_EQ(lines.lines, QStringList({"start"}));
    // The command is ended with exit code 0, which Finish then returns.
    platform::terminateProcess(handle, 0);
    EXPECT_EQ(memo.Finish(), 0u);
}

} // namespace

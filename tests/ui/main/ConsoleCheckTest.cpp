/*
 * Runs the console check window end to end while a shell script plays the check tool and a timer
 * plays the user. The fixture's run starts a 20 ms timer and calls RunConsoleCheck with a hook
 * that records the drives it would schedule for the boot check. It then returns the log as it
 * stood when the close button became usable. Tests compare that log, the boxes scripted through
 * MessageBoxScript, the recorded schedules and the returned result. The last test checks the
 * header text alone, for a fixed date and time.
 */
#include "ui/main/ConsoleCheck.h"

#include "tests/support/TestEnv.h"
#include "tests/support/ToolScript.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/main/TDosBox.h"

#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A check tool of the sandbox: per drive, a progress counter rewritten with CR,
// then the exit code chosen for that drive (S: waits to be cancelled, and notes
// it in $TMPDIR/gave-up when it stops waiting after a minute).
const QByteArray CheckScript = "echo \"Kontrola svazku $1\"\n"
                               "printf '  0 procent\\r'; printf ' 50 procent\\r'; printf '100 procent\\r\\n'\n"
                               "case \"$1\" in\n"
                               "  C:) exit 0 ;;\n"
                               "  D:) exit 3 ;;\n"
                               "  E:) exit 1 ;;\n"
                               "  F:) exit 3 ;;\n"
                               "  S:) n=0; while [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n"
                               "      echo S >> \"$TMPDIR/gave-up\"; exit 2 ;;\n"
                               "esac\n"
                               "exit 2\n";

class ConsoleCheckRun : public ::testing::Test
{
protected:
    // Every start of the check tool in these tests runs CheckScript, so each drive's exit code
    // comes from its case branch.
    void SetUp() override { testsupport::mapToolScript(env, "chkdsk.exe", CheckScript); }

    // Runs the check while a timer acts as the user: onLines sees the log as
    // it grows; once "Zavřít" is enabled the window is closed with it.
    QStringList run(const QStringList& drives, const std::function<void(TDosBox*)>& onLines = {})
    {
        QTimer user;
        QStringList finalLines;
        // The timer fires while RunConsoleCheck is still running, because that call returns only
        // after the window is closed; each tick does nothing until the global DosBox exists.
        QObject::connect(&user, &QTimer::timeout, &user, [&] {
            if (!DosBox) {
                return;
            }
            if (onLines) {
                onLines(DosBox);
            }
            if (DosBox->btnClose->isEnabled() && DosBox->isVisible()) {
                // Recorded at the moment of closing, because once RunConsoleCheck returns the
                // owner is expected to be enabled again.
                closedDisabledOwner = !owner.isEnabled();
                // The log is copied before the click because the window is gone after closing, and
                // DosBox is null by then.
                finalLines = DosBox->Lines();
                DosBox->btnClose->click();
            }
        });
        user.start(20);
        ConsoleCheckHooks hooks;
        // Records each drive list the run would schedule and answers with scheduleResult, so a
        // test can make scheduling fail.
        hooks.scheduleBootCheck = [this](const QStringList& list) {
            scheduled << list;
            return scheduleResult;
        };
        result = RunConsoleCheck(&owner, drives, hooks);
        return finalLines;
    }

    // Header lines carry the current time, so everything after " (" is replaced: "Kontrola
    // jednotky C: (05.03. 14:07:09)" becomes "Kontrola jednotky C: (...)".
    static QStringList withoutHeaders(QStringList lines)
    {
        for (QString& line : lines) {
            if (line.startsWith("Kontrola jednotky ")) {
                line = line.left(line.indexOf(" (") + 2) + "...)";
            }
        }
        return lines;
    }

    testsupport::TestEnv env;
    QWidget owner;
    QList<QStringList> scheduled;
    bool scheduleResult = true;
    bool closedDisabledOwner = false;
    int result = 0;
};

// The rule of 54 '=' characters that frames each drive's header in the log.
const QString Sep(54, '=');

TEST_F(ConsoleCheckRun, LogsEachDriveAndOffersTheBootCheckOnceForRemainingErrors)
{
    owner.show();
    testsupport::MessageBoxScript boxes;
    boxes.expect("Přejete si naplánovat kontrolou jednotek", platform::IDYES);
    const QStringList lines = run({"C:", "D:", "E:", "F:"});
    // C: exits 0, E: exits 1, and D: and F: exit 3, so only D: and F: are logged as still faulty
    // and the closing line shows (3).
    EXPECT_EQ(result, -4);
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Varování"));
    EXPECT_EQ(boxes.shown()[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    // D: and F: arrive as one list, because only one question was asked for the whole run.
    EXPECT_EQ(scheduled, QList<QStringList>({QStringList({"D:", "F:"})}));

    auto drive = [](const QString& d) {
        return QStringList(
            {"", Sep, "Kontrola jednotky " + d + " (...)", Sep, "", "Kontrola svazku " + d, "100 procent"});
    };
    QStringList expected = {"POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem,",
                            "budou kontrolovány v režimu pouze pro čtení!"};
    expected << drive("C:") << drive("D:") << ""
             << "*** UPOZORNĚNÍ: Jednotka D: stále obsahuje chyby! ***" << drive("E:")
             << "*** INFORMACE: Na jednotce E: byly úspěšně opraveny nalezené chyby. ***" << drive("F:") << ""
             << "*** UPOZORNĚNÍ: Jednotka F: stále obsahuje chyby! ***"
             << ""
             << "...hotovo (3)"
             << ""
             << "...kontrola jednotek byla naplánována";
    EXPECT_EQ(withoutHeaders(lines), expected);
    EXPECT_TRUE(DosBox.isNull());
}

TEST_F(ConsoleCheckRun, AFailedSchedulingShowsItsErrorAndLogsNothing)
{
    // The hook reports failure, so the YES answer is followed by an error box, and the log ends at
    // the "hotovo" line with no "naplánována" line.
    scheduleResult = false;
    testsupport::MessageBoxScript boxes;
    boxes.expect("Přejete si naplánovat", platform::IDYES);
    boxes.expect("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému.");
    const QStringList lines = run({"D:"});
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(boxes.shown().value(1).caption, QStringLiteral("Chyba"));
    EXPECT_EQ(lines.last(), "...hotovo (3)");
}

TEST_F(ConsoleCheckRun, AnsweringNoSchedulesNothing)
{
    testsupport::MessageBoxScript boxes;
    boxes.expect("Přejete si naplánovat", platform::IDNO);
    const QStringList lines = run({"D:"});
    EXPECT_TRUE(scheduled.isEmpty());
    EXPECT_EQ(lines.last(), "...hotovo (3)");
}

TEST_F(ConsoleCheckRun, CancellingEndsTheRunWithoutTheBootCheckQuestion)
{
    testsupport::MessageBoxScript boxes;
    bool cancelled = false;
    // The cancel button is clicked once, as soon as S: has started; without it, S: would keep the
    // run waiting for a minute.
    const QStringList lines = run({"D:", "S:", "C:"}, [&](TDosBox* box) {
        if (!cancelled && box->Lines().contains("Kontrola svazku S:")) {
            cancelled = true;
            box->btnCancel->click();
        }
    });
    ASSERT_TRUE(cancelled);
    // The script writes gave-up only after its full minute of waiting, so a missing file shows the
    // run ended before then.
    EXPECT_FALSE(QFile::exists(env.root() + "/tmp/gave-up")) << "the run waited until the tool stopped waiting";
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(scheduled.isEmpty());
    const QStringList tail = lines.mid(lines.indexOf("Kontrola svazku S:"));
    EXPECT_EQ(tail, QStringList({"Kontrola svazku S:", "100 procent", "", "...operace přerušena uživatelem!", "",
                                 "...hotovo (3)"}));
    // C: is listed after the cancelled S:, and its check must never start.
    EXPECT_FALSE(lines.join('\n').contains("Kontrola jednotky C:"));
}

TEST_F(ConsoleCheckRun, ATooLThatCannotStartIsLoggedAsAnErrorNotAsChecked)
{
    // The tool points at a path that does not exist, so neither drive starts: each drive gets one
    // error line, the closing line shows (0) and no box appears.
    env.setHostValue("Programs", "chkdsk.exe", env.root() + "/missing-tool");
    testsupport::MessageBoxScript boxes;
    const QStringList lines = run({"C:", "D:"});
    EXPECT_EQ(result, -4);
    EXPECT_EQ(lines.count("*** CHYBA: Kontrolu jednotky C: se nepodařilo spustit. ***"), 1);
    EXPECT_EQ(lines.count("*** CHYBA: Kontrolu jednotky D: se nepodařilo spustit. ***"), 1);
    EXPECT_EQ(lines.last(), "...hotovo (0)");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ConsoleCheckRun, TheOwnerIsDisabledWhileTheWindowIsActiveAndEnabledAfter)
{
    owner.show();
    testsupport::MessageBoxScript boxes;
    run({"C:"});
    EXPECT_TRUE(closedDisabledOwner);
    EXPECT_TRUE(owner.isEnabled());
}

TEST(ConsoleCheckHeaderText, NamesTheDriveAndTheLocalTime)
{
    // The date check accepts either day-month form, because the format comes from the locale.
    const QString header = ConsoleCheckHeader("C:", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_TRUE(header.startsWith("Kontrola jednotky C: (")) << header.toStdString();
    EXPECT_TRUE(header.endsWith("14:07:09)")) << header.toStdString();
    EXPECT_TRUE(header.contains("05.03.") || header.contains("5.3.")) << header.toStdString();
}

} // namespace

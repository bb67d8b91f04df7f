/*
 * Checks the pure command-line builder against a table of cases and needs no windows or processes.
 * Each case adjusts a default ScanDefragSettings through its lambda and fills a ScanDefragRequest
 * that always has the same system folder and fixed-drive list. The test then compares the returned
 * commandLine, consoleCheck and autoFix with the case's expectations. A second test checks how
 * ModeDriveText turns a mode into the drive text that the table's requests carry.
 */
#include "ui/main/ScanDefragCommandLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: the request inputs, a lambda applied to default settings, and the three
// results the builder must return.
struct CommandCase
{
    const char* name;
    int action;
    const char* mode;
    int toolChoice;
    const char* driveText;
    const char* platform;
    // Applied to a freshly constructed ScanDefragSettings for each case, so a case sees only its
    // own changes over the defaults.
    std::function<void(ScanDefragSettings&)> configure;
    // Compared character for character, so the builder's trailing and doubled spaces are part of
    // the contract, e.g. "defrag.exe C: D:  /f  /Concise /NoPrompt ".
    QString expected;
    // True only in the NT check cases that have drives; there the command line is empty, because
    // the check runs in the console instead.
    bool consoleCheck;
    // Compared as an optional, so std::nullopt requires the builder to report no value. Only the
    // 9x checks with a drive switch report one, and it follows scanAutoFix: true in the preview
    // case, false by default.
    std::optional<bool> autoFix;
};

// Expected prefix for the user check tool: the path is quoted (it contains a space) and one space
// separates it from the arguments.
const QString Tool = QStringLiteral("\"C:\\Program Files\\Tools\\check.exe\" ");
// The defragmenter's path has no space yet is quoted the same way.
const QString Defragger = QStringLiteral("\"C:\\Tools\\df.exe\" ");

// Switches the check to a user tool with distinct per-drive and all-drives parameters, so each
// expected string shows which setting fed each part.
void userScan(ScanDefragSettings& s)
{
    s.scanUseInternal = false;
    s.scanPath = QStringLiteral("C:\\Program Files\\Tools\\check.exe");
    s.scanParams = QStringLiteral("/n");
    s.scanAllParams = QStringLiteral("/all");
}

// Defragmenter counterpart of userScan, with its own distinct parameter strings.
void userDefrag(ScanDefragSettings& s)
{
    s.defragUseInternal = false;
    s.defragPath = QStringLiteral("C:\\Tools\\df.exe");
    s.defragParams = QStringLiteral("-v");
    s.defragAllParams = QStringLiteral("--every");
}

// Settings lambda for cases that keep every default.
const auto none = [](ScanDefragSettings&) {};

TEST(ScanDefragCommandLine, BuildsEveryPlatformModeSwitchAndUserToolCombination)
{
    // Rows are independent: each builds its own settings and request, so order does not matter.
    const CommandCase cases[] = {
        {"9x check of two drives, preview, results shown", ActionScan, "PANEL", ToolAsConfigured, "C: F: ", "Win32",
         [](ScanDefragSettings& s) {
             // Preview turns into /Preview; autoFix true is echoed back in the result's autoFix.
             s.scanPreviewOnly = true;
             s.scanAutoFix = true;
         },
         "scandskw.exe C: F: /Preview /NonInteractive ", false, true},
        {"9x check of all drives, results shown, no preview", ActionScan, "ALL", ToolAsConfigured, "ALL ", "Win32",
         none, "scandskw.exe /Allfixeddisks /NonInteractive ", false, false},
        {"9x check, results hidden", ActionScan, "PANEL", ToolAsConfigured, "D: ", "Win32",
         [](ScanDefragSettings& s) { s.scanShowResults = false; }, "scandskw.exe D: /Silent /NonInteractive ", false,
         false},
        {"9x check without drives takes no switch", ActionScan, "NODISK", ToolAsConfigured, "", "Win32",
         [](ScanDefragSettings& s) {
             // Even with both switches set, NODISK yields a bare "scandskw.exe ", so switches
             // depend on there being drive text.
             s.scanPreviewOnly = true;
             s.scanShowResults = false;
         },
         "scandskw.exe ", false, std::nullopt},
        {"9x floppy check", ActionScan, "A:", ToolAsConfigured, "A: ", "Win32",
         [](ScanDefragSettings& s) { s.scanShowResults = false; }, "scandskw.exe A: /Silent /NonInteractive ", false,
         false},
        {"NT check of selected drives runs in the console", ActionScan, "PANEL", ToolAsConfigured, "C: D: ", "NT", none,
         "", true, std::nullopt},
        {"NT check of all drives runs in the console", ActionScan, "ALL", ToolAsConfigured, "ALL ", "NT", none, "",
         true, std::nullopt},
        {"NT check without drives starts nothing", ActionScan, "NODISK", ToolAsConfigured, "", "NT", none, "", false,
         std::nullopt},
        {"Win32s has no check tool", ActionScan, "PANEL", ToolAsConfigured, "C: ", "Win32s", none, "", false,
         std::nullopt},
        {"9x defragmentation, full, concise, no prompts", ActionDefrag, "PANEL", ToolAsConfigured, "C: D: ", "Win32",
         [](ScanDefragSettings& s) {
             // These three map to /f, /Concise and /NoPrompt, each added with its own leading
             // space.
             s.defragFull = true;
             s.defragConcise = true;
             s.defragNoPrompt = true;
         },
         "defrag.exe C: D:  /f  /Concise /NoPrompt ", false, std::nullopt},
        {"9x defragmentation of all drives, files only, detailed", ActionDefrag, "ALL", ToolAsConfigured, "ALL ",
         "Win32",
         [](ScanDefragSettings& s) {
             // Map to /u and /Detailed.
             s.defragFilesOnly = true;
             s.defragDetailed = true;
         },
         "defrag.exe /All  /u  /Detailed ", false, std::nullopt},
        {"9x defragmentation, free space only", ActionDefrag, "A:", ToolAsConfigured, "A: ", "Win32",
         [](ScanDefragSettings& s) { s.defragFreeSpaceOnly = true; }, "defrag.exe A:  /q ", false, std::nullopt},
        {"9x defragmentation without drives takes no switch", ActionDefrag, "NODISK", ToolAsConfigured, "", "Win32",
         [](ScanDefragSettings& s) {
             // Dropped entirely, because NODISK gives no drive text.
             s.defragFull = true;
             s.defragNoPrompt = true;
         },
         "defrag.exe ", false, std::nullopt},
        {"NT defragmentation opens the console without drives", ActionDefrag, "PANEL", ToolAsConfigured, "C: ", "NT",
         [](ScanDefragSettings& s) { s.defragFull = true; }, "mmc C:\\WINDOWS\\system32\\dfrg.msc ", false,
         std::nullopt},
        {"NT defragmentation without drives", ActionDefrag, "NODISK", ToolAsConfigured, "", "NT", none,
         "mmc C:\\WINDOWS\\system32\\dfrg.msc ", false, std::nullopt},
        {"Win32s defragmentation", ActionDefrag, "ALL", ToolAsConfigured, "ALL ", "Win32s", none,
         "mmc C:\\WINDOWS\\system32\\dfrg.msc ", false, std::nullopt},
        {"user check of a selected drive", ActionScan, "PANEL", ToolAsConfigured, "C: ", "NT", userScan, Tool + "C: /n",
         false, std::nullopt},
        {"user check of all drives without letters", ActionScan, "ALL", ToolAsConfigured, "ALL ", "NT", userScan,
         Tool + "/all /n", false, std::nullopt},
        {"user check of all drives with letters", ActionScan, "ALL", ToolAsConfigured, "ALL ", "Win32",
         [](ScanDefragSettings& s) {
             // With letters on, ALL takes the letters from request.fixedDrives ("C: E: "), not
             // from driveText "ALL ": letters, then the all-drives params, then the per-drive
             // params, giving "C: E:  /all /n".
             userScan(s);
             s.scanAddDriveLetters = true;
         },
         Tool + "C: E:  /all /n", false, std::nullopt},
        {"user check without drives", ActionScan, "NODISK", ToolAsConfigured, "", "NT", userScan, Tool, false,
         std::nullopt},
        {"user check of the floppy", ActionScan, "A:", ToolAsConfigured, "A: ", "NT", userScan, Tool + "A: /n", false,
         std::nullopt},
        {"user defragmenter of selected drives", ActionDefrag, "PANEL", ToolAsConfigured, "C: D: ", "NT", userDefrag,
         Defragger + "C: D: -v", false, std::nullopt},
        {"user defragmenter of all drives with letters", ActionDefrag, "ALL", ToolAsConfigured, "ALL ", "NT",
         [](ScanDefragSettings& s) {
             // Same order for the defragmenter: "C: E:  --every -v".
             userDefrag(s);
             s.defragAddDriveLetters = true;
         },
         Defragger + "C: E:  --every -v", false, std::nullopt},
        {"the check's letter option does not reach the defragmenter", ActionDefrag, "ALL", ToolAsConfigured, "ALL ",
         "NT",
         [](ScanDefragSettings& s) {
             // Only the check's letter flag is set, and the expected line has no letters, so the
             // builder reads the flags per action.
             userDefrag(s);
             s.scanAddDriveLetters = true;
         },
         Defragger + "--every -v", false, std::nullopt},
        {"user defragmenter without drives", ActionDefrag, "NODISK", ToolAsConfigured, "", "Win32", userDefrag,
         Defragger, false, std::nullopt},
        {"tool choice 1 takes the platform's tool over the user's", ActionDefrag, "PANEL", ToolPlatform, "C: ", "Win32",
         userDefrag, "defrag.exe C: ", false, std::nullopt},
        {"tool choice 2 takes the user's tool over the platform's", ActionScan, "PANEL", ToolUser, "C: ", "NT",
         [](ScanDefragSettings& s) {
             // ToolUser wins even though scanUseInternal is true.
             userScan(s);
             s.scanUseInternal = true;
         },
         Tool + "C: /n", false, std::nullopt},
        {"user tool with an empty path", ActionScan, "PANEL", ToolUser, "C: ", "NT", none, "\"\" C: ", false,
         std::nullopt},
        {"an unknown action starts nothing", 2, "PANEL", ToolAsConfigured, "C: ", "Win32", none, "", false,
         std::nullopt},
    };
    // SCOPED_TRACE puts the row's name on any failure inside this iteration.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScanDefragSettings settings;
        c.configure(settings);
        ScanDefragRequest request;
        request.action = c.action;
        request.mode = QString::fromLatin1(c.mode);
        request.toolChoice = c.toolChoice;
        request.driveText = QString::fromLatin1(c.driveText);
        request.platformName = QString::fromLatin1(c.platform);
        // The NT and Win32s defragmentation lines append "dfrg.msc" directly to this folder, so
        // its trailing backslash matters.
        request.systemFolder = QStringLiteral("C:\\WINDOWS\\system32\\");
        // Deliberately differs from every driveText, so letters taken from here are easy to tell
        // apart in the expectations.
        request.fixedDrives = QStringLiteral("C: E: ");
        const ScanDefragCommand command = BuildScanDefragCommand(request, settings);
        // Compared as std::string so gtest prints both texts on a mismatch.
        EXPECT_EQ(command.commandLine.toStdString(), c.expected.toStdString());
        EXPECT_EQ(command.consoleCheck, c.consoleCheck);
        EXPECT_EQ(command.autoFix, c.autoFix);
    }
}

TEST(ScanDefragCommandLine, ModeDriveText)
{
    // A drive mode gives its letter plus a space, NODISK gives nothing and ALL gives "ALL ": the
    // driveText values used in the table above.
    EXPECT_EQ(ModeDriveText("A:"), "A: ");
    EXPECT_EQ(ModeDriveText("NODISK"), "");
    EXPECT_EQ(ModeDriveText("ALL"), "ALL ");
}

} // namespace

/*
 * Turns a run request and the settings window's options into the command line to start, choosing
 * per action between the platform's own tool and the user's tool. BuildScanDefragCommand decides
 * which tool applies, then one of three builders fills the line. The platform check may instead,
 * or as well, set consoleCheck or autoFix on the command it is handed. An action other than scan
 * or defrag, or a platform the builders do not handle, leaves the line empty.
 */
#include "ui/main/ScanDefragCommandLine.h"

namespace {

const QString ModeAll = QStringLiteral("ALL");
const QString ModeNoDisk = QStringLiteral("NODISK");

// On NT no line is built: the check is flagged for the console unless the mode is NODISK. Only on
// Win32 is a text line made, and only there is autoFix set. Example: mode "C:", driveText "C: ",
// preview on, results off gives "scandskw.exe C: /Preview /Silent /NonInteractive ".
QString platformScan(const ScanDefragRequest& request, const ScanDefragSettings& settings, ScanDefragCommand& command)
{
    if (request.platformName == QLatin1String("NT")) {
        command.consoleCheck = request.mode != ModeNoDisk;
        return {};
    }
    if (request.platformName != QLatin1String("Win32")) {
        return {};
    }
    QString line = QStringLiteral("scandskw.exe ");
    // ALL takes the tool's own all-disks switch; any other mode uses the drive text as given,
    // which is empty for NODISK.
    line += request.mode == ModeAll ? QStringLiteral("/Allfixeddisks ") : request.driveText;
    if (request.mode != ModeNoDisk) {
        if (settings.scanPreviewOnly) {
            line += QStringLiteral("/Preview ");
        }
        command.autoFix = settings.scanAutoFix;
        if (!settings.scanShowResults) {
            line += QStringLiteral("/Silent ");
        }
        line += QStringLiteral("/NonInteractive ");
    }
    return line;
}

// Any platform other than Win32 gets the management console with dfrg.msc from the system folder,
// and no drive or switch is added. Example: systemFolder "C:\WINDOWS\" gives "mmc
// C:\WINDOWS\dfrg.msc ".
QString platformDefrag(const ScanDefragRequest& request, const ScanDefragSettings& settings)
{
    if (request.platformName != QLatin1String("Win32")) {
        return QStringLiteral("mmc ") + request.systemFolder + QStringLiteral("dfrg.msc ");
    }
    QString line = QStringLiteral("defrag.exe ");
    line += request.mode == ModeAll ? QStringLiteral("/All ") : request.driveText;
    if (request.mode != ModeNoDisk) {
        // Each switch is tested on its own and written with blanks on both sides. Full plus
        // concise on drive "C: " therefore gives "defrag.exe C:  /f  /Concise ".
        if (settings.defragFull) {
            line += QStringLiteral(" /f ");
        }
        if (settings.defragFilesOnly) {
            line += QStringLiteral(" /u ");
        }
        if (settings.defragFreeSpaceOnly) {
            line += QStringLiteral(" /q ");
        }
        if (settings.defragConcise) {
            line += QStringLiteral(" /Concise ");
        }
        if (settings.defragDetailed) {
            line += QStringLiteral(" /Detailed ");
        }
        if (settings.defragNoPrompt) {
            line += QStringLiteral("/NoPrompt ");
        }
    }
    return line;
}

// The path is quoted so that blanks in it stay one argument. NODISK gives the quoted path alone.
// For ALL, the drive text becomes the fixed drives (only when addDriveLetters is set) followed by
// the all-drives parameter, and the tool's own params follow in every other case. Example:
// fixedDrives "C: E: ", allParams "/all", params "/x" gives "\"path\" C: E:  /all /x".
QString userTool(const ScanDefragRequest& request, const QString& path, const QString& params, const QString& allParams,
                 bool addDriveLetters)
{
    QString line = QLatin1Char('"') + path + QStringLiteral("\" ");
    if (request.mode == ModeNoDisk) {
        return line;
    }
    QString driveText = request.driveText;
    if (request.mode == ModeAll) {
        driveText =
            (addDriveLetters ? request.fixedDrives + QLatin1Char(' ') : QString()) + allParams + QLatin1Char(' ');
    }
    return line + driveText + params;
}

} // namespace

// A drive name "A:" gives "A: ". "ALL" would give "ALL ", which the builders do not use for that
// mode.
QString ModeDriveText(const QString& upperMode)
{
    if (upperMode == ModeNoDisk) {
        return {};
    }
    return upperMode + QLatin1Char(' ');
}

ScanDefragCommand BuildScanDefragCommand(const ScanDefragRequest& request, const ScanDefragSettings& settings)
{
    ScanDefragCommand command;
    if (request.action == ActionScan) {
        // ToolUser always takes the user's tool; ToolAsConfigured follows the radio choice stored
        // in the settings.
        const bool platformTool =
            request.toolChoice == ToolPlatform || (request.toolChoice == ToolAsConfigured && settings.scanUseInternal);
        command.commandLine = platformTool ? platformScan(request, settings, command)
                                           : userTool(request, settings.scanPath, settings.scanParams,
                                                      settings.scanAllParams, settings.scanAddDriveLetters);
    } else if (request.action == ActionDefrag) {
        const bool platformTool = request.toolChoice == ToolPlatform ||
                                  (request.toolChoice == ToolAsConfigured && settings.defragUseInternal);
        command.commandLine = platformTool ? platformDefrag(request, settings)
                                           : userTool(request, settings.defragPath, settings.defragParams,
                                                      settings.defragAllParams, settings.defragAddDriveLetters);
    }
    return command;
}

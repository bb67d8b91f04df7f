#pragma once

// The command lines of the main window's disk-check and defragmentation runs,
// built from the settings window's options without touching a window, so every
// platform, mode, switch and user-tool combination can be checked as a table.

#include <QString>
#include <QStringList>

#include <optional>

// The settings window's options that a run reads (the TConfig control in brackets).
struct ScanDefragSettings
{
    // Disk check.
    bool scanUseInternal = true;      // RadioButton5 (else RadioButton6: the user's tool)
    bool scanPreviewOnly = false;     // CheckBox32
    bool scanAutoFix = false;         // CheckBox30
    bool scanShowResults = true;      // CheckBox31
    QString scanPath;                 // Edit1
    QString scanParams;               // Edit5
    QString scanAllParams;            // Edit2
    bool scanAddDriveLetters = false; // CheckBox24

    // Defragmentation.
    bool defragUseInternal = true;      // RadioButton7 (else RadioButton8)
    bool defragFull = false;            // RadioButton14: " /f "
    bool defragFilesOnly = false;       // RadioButton15: " /u " (files only)
    bool defragFreeSpaceOnly = false;   // RadioButton16: " /q " (free space only)
    bool defragConcise = false;         // RadioButton17: " /Concise "
    bool defragDetailed = false;        // RadioButton18: " /Detailed "
    bool defragNoPrompt = false;        // CheckBox1
    QString defragPath;                 // Edit3
    QString defragParams;               // Edit6
    QString defragAllParams;            // Edit4
    bool defragAddDriveLetters = false; // CheckBox25
};

enum ScanDefragAction : int { ActionScan = 0, ActionDefrag = 1 };
enum ScanDefragTool : int { ToolAsConfigured = 0, ToolPlatform = 1, ToolUser = 2 };

struct ScanDefragRequest
{
    int action = ActionScan;
    // "PANEL", "ALL", "NODISK" or a drive name such as "A:" (upper case).
    QString mode;
    int toolChoice = ToolAsConfigured;
    // The drive arguments, each drive as its letter and ": " ("C: D: ").
    // For a drive-name mode, that name and a blank.
    QString driveText;
    QString platformName; // "Win32s", "Win32" or "NT"
    QString systemFolder; // with its trailing "\"
    QString fixedDrives;  // FixedDrivesList: "C: E: "
};

struct ScanDefragCommand
{
    // Empty when there is nothing to start (the start then fails).
    QString commandLine;
    // The platform's check on NT: run drive by drive in the console window.
    bool consoleCheck = false;
    // The 9x check writes its automatic-fixing value first (ScanDiskAutoFix).
    std::optional<bool> autoFix;
};

// The drive text of a run mode other than "PANEL": a drive name gets its
// blank, "NODISK" gives nothing; "ALL" is replaced by each tool's own rule.
QString ModeDriveText(const QString& upperMode);

ScanDefragCommand BuildScanDefragCommand(const ScanDefragRequest& request, const ScanDefragSettings& settings);

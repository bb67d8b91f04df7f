#pragma once

// System and special folders of the Windows view, the computer name and the
// platform version.
//
// host.ini [Folders] names the host folders behind them:
//   Program   where the settings files live (default: the executable's folder
//             when writable, else <prefix>/program)
//   Windows   <prefix>/windows       System  <prefix>/windows/system32
//   Temp      $TMPDIR or /tmp
//   AppData, LocalAppData, History, InternetCache, Cookies, ...
// Every folder is returned as a Windows path of the drive map.

#include <QString>

namespace platform {

// Shell special-folder numbers.
enum Csidl : int {
    CsidlPersonal = 0x05,
    CsidlRecent = 0x08,
    CsidlAppData = 0x1A,
    CsidlLocalAppData = 0x1C,
    CsidlInternetCache = 0x20,
    CsidlCookies = 0x21,
    CsidlHistory = 0x22,
    CsidlWindows = 0x24,
    CsidlSystem = 0x25,
};

// The temporary folder with a trailing "\" (GetTempPath).
QString tempPath();
// Without a trailing "\" (GetWindowsDirectory, GetSystemDirectory).
QString windowsDirectory();
QString systemDirectory();
// The program folder with a trailing "\": where the program's INI files live.
QString programFolder();
// The executable as a Windows path.
QString programFile();

// The folder of a special-folder number without a trailing "\", or empty.
QString specialFolder(int csidl);

// A [Folders] entry by name ("History", "AppData", ...) as a Windows path
// without a trailing "\", or empty when host.ini names none.
QString namedFolder(const QString& name);

// The problems of host.ini the user must hear of at start, as one text
// (empty when there are none): what Host::readProblem() reports, and each
// [Folders] entry whose folder lies outside every drive of the map (the
// program cannot reach it, so the Program folder's settings would be neither
// read nor saved).
QString hostIniProblems();

// The most characters a computer name holds (as its NetBIOS name does).
inline constexpr qsizetype kMaxComputerNameLength = 15;

// The computer name ([Host] ComputerName, else the host name without its
// domain), cut to kMaxComputerNameLength characters, upper case as Windows
// reports it.
QString computerName();

// 0 Win32s, 1 Win32 (9x), 2 NT, from [Host] Platform (default NT).
int platformId();

} // namespace platform

#pragma once

// The HTML Help control of the Windows view.
//
// The control is registered in the registry store like the system's own:
// HKEY_CLASSES_ROOT "CLSID\{adb880a6-d8ff-11cf-9377-00aa003b7a11}\InprocServer32"
// names its library file. The library is built into this program: "loading"
// it succeeds when the named file exists, and its export "HtmlHelpA" shows a
// topic of a help file by opening the file with the desktop's handler
// (platform/ui/ShellExecute.h), the topic passed as the parameters.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace platform {

inline constexpr char kHtmlHelpControlKey[] = "CLSID\\{adb880a6-d8ff-11cf-9377-00aa003b7a11}\\InprocServer32";

enum HtmlHelpCommand : unsigned {
    HH_DISPLAY_TOPIC = 0,
};

// Registers the control as a setup of the system would: the key's default
// value names "hhctrl.ocx" in the system folder, and that file is created.
// Leaves a key that already has a default value alone. False when the
// registry or the file could not be written.
bool registerHtmlHelpControl();

// "file.chm" or "file.chm::/topic.htm" with HH_DISPLAY_TOPIC: opens the help
// file (a Windows path) when it exists, the topic ("/topic.htm") given as the
// parameters. False, and nothing shown, when the file does not exist or the
// command is another.
bool htmlHelp(QWidget* caller, const QString& file, unsigned command, quintptr data);

using HtmlHelpProc = bool (*)(QWidget* caller, const QString& file, unsigned command, quintptr data);
using HelpModule = quintptr; // 0: none

// LoadLibrary for the control's library file (a Windows path): a module when
// the file exists, else 0.
HelpModule loadHelpLibrary(const QString& windowsPath);
// GetProcAddress: "HtmlHelpA" and "HtmlHelpW" give htmlHelp; other names nothing.
HtmlHelpProc helpLibraryProc(HelpModule module, const char* name);
void freeHelpLibrary(HelpModule module);

} // namespace platform

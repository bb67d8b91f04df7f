#pragma once

// The help binding: finds the HTML Help control's library through the
// registry, loads it at start-up and gives the windows the function that
// shows topics of "tamberly.chm". Without the library every help call is
// skipped and nothing is shown.

#include "platform/ui/HtmlHelp.h"

#include <QString>

class QWidget;

// The loaded library (0 while none) and its exports; HtmlHelp is the one the
// windows call.
extern platform::HelpModule HHCtrlHandle;
extern platform::HtmlHelpProc HtmlHelpA;
extern platform::HtmlHelpProc HtmlHelpW;
extern platform::HtmlHelpProc HtmlHelp;
// Whether the unit's initialization loads the library; true.
extern bool hhLoadAtStartup;

// The library file named by the control's registry key, or empty when the key
// cannot be opened, has no default value or names a file that does not exist.
bool GetHtmlHelpPath(QString& Path);
void LoadHtmlHelp();
void UnloadHtmlHelp();

// The unit's initialization and finalization, run by the program's main block
// around its whole run (a counter makes nested runs harmless). The first
// initialization registers the control when the registry lacks it, then loads
// the library.
void hhInitialization();
void hhFinalization();

// Shows a topic of the program's help file: HtmlHelp(desktop, program folder +
// "tamberly.chm::/" + TopicPath, HH_DISPLAY_TOPIC, 0), for example with
// "konfigurace/defaults.htm". False, and nothing shown, without the library or
// the help file.
bool ShowHelpTopic(const QString& TopicPath);

// A window's help command: shows the topic as ShowHelpTopic does, or says in
// a box what kept it from showing (the help file missing, the HTML Help
// control not registered, the desktop's opener missing).
void ShowHelpTopicOrSay(QWidget* owner, const QString& TopicPath);

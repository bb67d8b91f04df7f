#pragma once

// The settings window's own texts: the example command lines and the help
// topics of its pages.

#include <QString>

// The message of the settings window's example command lines for the
// user-defined check tool: toolPath is its path (only the file name is
// shown), params its parameters, allDrivesParam the parameter for all drives.
QString ExampleCommandLines(const QString& toolPath, const QString& params, const QString& allDrivesParam,
                            bool addDriveLetters);

// The help topic of a page of the settings window by the page's name
// ("TabSheet1" ...), relative to the help file: "konfigurace/defaults.htm".
// Empty for a name that is not a page.
QString ConfigHelpTopic(const QString& pageName);

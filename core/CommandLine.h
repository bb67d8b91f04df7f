#pragma once

// Switches of the program's command line: a word that starts with one of the
// switch characters ("-" or "/") followed by exactly the switch's name.

#include <QString>
#include <QStringList>

// Searches arguments (without the program's own name).
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name, bool ignoreCase = true);
// Searches the running program's command line.
bool FindCmdLineSwitch(const QString& name, bool ignoreCase = true);

/*
 * Finds a switch on a command line: an argument of at least two characters whose first is - or /
 * and whose rest equals the name, ignoring case by default. The second overload searches the
 * running program's arguments after its own name.
 */
#include "core/CommandLine.h"

#include <QCoreApplication>

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name, bool ignoreCase)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& argument : arguments) {
        if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/')) {
            continue;
        }
        if (QStringView(argument).mid(1).compare(name, cs) == 0) {
            return true;
        }
    }
    return false;
}

bool FindCmdLineSwitch(const QString& name, bool ignoreCase)
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    return FindCmdLineSwitch(arguments, name, ignoreCase);
}

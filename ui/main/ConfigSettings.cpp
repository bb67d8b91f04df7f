/*
 * Builds two texts for the settings window: the message with example command lines for a check
 * tool, and the help topic for a page, found by name in a fixed table.
 */
#include "ui/main/ConfigSettings.h"

#include "platform/Paths.h"

namespace {

struct HelpPage
{
    const char* page;
    const char* topic;
};

// Page names are matched exactly and in table order; a name missing from the table gets no topic.
constexpr HelpPage kHelpPages[] = {
    {"TabSheet1", "defaults.htm"},   {"TabSheet4", "scandisk.htm"},  {"TabSheet8", "defrag.htm"},
    {"TabSheet5", "display.htm"},    {"TabSheet3", "diskclean.htm"}, {"TabSheet6", "ieclean.htm"},
    {"TabSheet7", "dazovoruzi.htm"},
};

} // namespace

// Lines are separated by a bare "\r". For example, with params "/f", allDrivesParam "/all" and
// addDriveLetters false, the second example reads "name /f /all"; with true it reads "name C: D:
// /f /all".
QString ExampleCommandLines(const QString& toolPath, const QString& params, const QString& allDrivesParam,
                            bool addDriveLetters)
{
    const QString name = platform::extractFileName(toolPath);
    const QString cr = QStringLiteral("\r");
    QString text = QStringLiteral("Příkaz pro vybrané jednotky:") + cr + QStringLiteral("  ") + name +
                   QStringLiteral(" C: D: ") + params;
    text += cr + cr + QStringLiteral("Příkaz pro všechny jednotky:") + cr + QStringLiteral("  ");
    if (addDriveLetters) {
        text += name + QStringLiteral(" C: D: ") + params + QLatin1Char(' ') + allDrivesParam;
    } else {
        text += name + QLatin1Char(' ') + params + QLatin1Char(' ') + allDrivesParam;
    }
    text += cr + cr + QStringLiteral("Pozn.: Jednotky C: a D: jsou zde uvedeny pouze jako příklad.");
    return text;
}

// A linear, case-sensitive search: "TabSheet7" gives "konfigurace/dazovoruzi.htm", while
// "tabsheet7" gives an empty string.
QString ConfigHelpTopic(const QString& pageName)
{
    for (const HelpPage& page : kHelpPages) {
        if (pageName == QLatin1String(page.page)) {
            return QStringLiteral("konfigurace/") + QLatin1String(page.topic);
        }
    }
    return {};
}

/*
 * Runs the browser cleaning of a start with switch i and says which Firefox profiles it left
 * alone: always on the standard error, and in a box as well when a GUI application is running.
 */
#include "app/StartupCleaning.h"

#include "engine/StartupCleaning.h"
#include "ui/shared/FirefoxInUse.h"

#include <QGuiApplication>

#include <cstdio>

QStringList RunStartupCleaning(const TIniFile& settings)
{
    return RunStartupBrowserCleaning(settings);
}

void StartupCleaningReport(const QStringList& firefoxInUse)
{
    // An empty list means every profile was cleaned, so nothing is printed and no box shows.
    if (firefoxInUse.isEmpty()) {
        return;
    }
    // One line: the box's paragraph break is one blank.
    const QString text =
        FirefoxInUseText(firefoxInUse).split(QLatin1Char('\r'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // A QCoreApplication, as in a cleaning-only start without a window system, gets no box.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ShowFirefoxInUse(nullptr, firefoxInUse);
    }
}

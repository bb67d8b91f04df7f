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
    if (firefoxInUse.isEmpty()) {
        return;
    }
    std::fprintf(stderr, "%s\n",
                 FirefoxInUseText(firefoxInUse).replace(QLatin1Char('\r'), QLatin1Char(' ')).toLocal8Bit().constData());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ShowFirefoxInUse(nullptr, firefoxInUse);
    }
}

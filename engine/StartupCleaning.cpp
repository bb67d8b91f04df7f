/*
 * Loads the settings from the ini file, then runs the Internet Explorer cleaner and after it the
 * Firefox cleaner, each only when at least one of its flags is set.
 */
#include "engine/StartupCleaning.h"

#include "core/IniFiles.h"
#include "core/Settings.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"

QStringList RunStartupBrowserCleaning(const TIniFile& ini)
{
    Settings settings;
    settings.load(ini);
    const bool ieCache = settings.flag(Setting::StartupCleanIECache);
    const bool ieCookies = settings.flag(Setting::StartupCleanIECookies);
    const bool ieHistory = settings.flag(Setting::StartupCleanIEHistory);
    if (ieCache || ieCookies || ieHistory) {
        TInternetExplorer explorer;
        // The history folders are cleaned before Clean runs, and Clean still receives ieHistory.
        if (ieHistory) {
            explorer.CleanHistoryFolders();
        }
        // When only history is chosen, only the history folders are cleaned.
        if (ieCache || ieCookies) {
            explorer.Clean(ieCache, ieCookies, ieHistory);
        }
    }

    const bool ffCache = settings.flag(Setting::StartupCleanFFCache);
    const bool ffCookies = settings.flag(Setting::StartupCleanFFCookies);
    const bool ffHistory = settings.flag(Setting::StartupCleanFFHistory);
    const bool ffFormHistory = settings.flag(Setting::StartupCleanFFFormHistory);
    if (ffCache || ffCookies || ffHistory || ffFormHistory) {
        TFireFox firefox;
        // Firefox's list is the result; with no Firefox flag set, the result is empty.
        return firefox.Clean(ffCache, ffCookies, ffHistory, ffFormHistory);
    }
    return {};
}

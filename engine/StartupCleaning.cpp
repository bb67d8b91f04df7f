#include "engine/StartupCleaning.h"

#include "core/IniFiles.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"

void RunStartupBrowserCleaning(const TIniFile& settings)
{
    const QString config = QStringLiteral("Config");
    const bool ieCache = settings.ReadBool(config, QStringLiteral("Startup DeleteIECache"), false);
    const bool ieCookies = settings.ReadBool(config, QStringLiteral("Startup DeleteIECookies"), false);
    const bool ieHistory = settings.ReadBool(config, QStringLiteral("Startup DeleteIEHistory"), false);
    if (ieCache || ieCookies || ieHistory) {
        TInternetExplorer explorer;
        if (ieHistory) {
            explorer.CleanHistoryFolders();
        }
        if (ieCache || ieCookies) {
            explorer.Clean(ieCache, ieCookies, ieHistory);
        }
    }

    const bool ffCache = settings.ReadBool(config, QStringLiteral("Startup DeleteFFCache"), false);
    const bool ffCookies = settings.ReadBool(config, QStringLiteral("Startup DeleteFFCookies"), false);
    const bool ffHistory = settings.ReadBool(config, QStringLiteral("Startup DeleteFFHistory"), false);
    const bool ffFormHistory = settings.ReadBool(config, QStringLiteral("Startup DeleteFFFormHistory"), false);
    if (ffCache || ffCookies || ffHistory || ffFormHistory) {
        TFireFox firefox;
        firefox.Clean(ffCache, ffCookies, ffHistory, ffFormHistory);
    }
}

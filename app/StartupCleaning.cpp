#include "app/StartupCleaning.h"

#include "engine/StartupCleaning.h"

void RunStartupCleaning(const TIniFile& settings)
{
    RunStartupBrowserCleaning(settings);
}

#pragma once

// The browser cleaning that the switch "i" asks for at start-up, before any
// window exists: section "Config" of the main settings file says what goes.
// It shows nothing and pumps no events.

#include <QStringList>

class TIniFile;

// "Startup DeleteIECache", "Startup DeleteIECookies", "Startup DeleteIEHistory"
// drive the URL cache (history folders first, then the cache and cookie
// entries); "Startup DeleteFFCache", "Startup DeleteFFCookies",
// "Startup DeleteFFHistory", "Startup DeleteFFFormHistory" the Firefox profiles.
// Returns the Firefox profiles that a running Firefox held, left as they were.
QStringList RunStartupBrowserCleaning(const TIniFile& ini);

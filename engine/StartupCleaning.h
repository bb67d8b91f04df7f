#pragma once

// The browser cleaning that the switch "i" asks for at start-up, before any
// window exists: section "Config" of the main settings file says what goes.
// It shows nothing, pumps no events and reports nothing.

class TIniFile;

// "Startup DeleteIECache", "Startup DeleteIECookies", "Startup DeleteIEHistory"
// drive the URL cache (history folders first, then the cache and cookie
// entries); "Startup DeleteFFCache", "Startup DeleteFFCookies",
// "Startup DeleteFFHistory", "Startup DeleteFFFormHistory" the Firefox profiles.
void RunStartupBrowserCleaning(const TIniFile& ini);

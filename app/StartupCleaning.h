#pragma once

// The browser cleaning of a start with switch i: the Internet Explorer and
// Firefox data that the "Startup Delete..." keys of section "Config" ask for,
// with no window, no progress display and no message pumping.

class TIniFile;

void RunStartupCleaning(const TIniFile& settings);

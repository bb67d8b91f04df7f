#pragma once

// Seeds for the browser and recycle-bin data of a test sandbox.

#include "tests/support/TestEnv.h"

#include <QString>

namespace enginetest {

// Writes the URL-cache store of the sandbox's prefix.
void seedUrlCache(const testsupport::TestEnv& env, const QString& iniText);

// A URL-cache entry of the store's format.
QString cacheEntry(const QString& section, const QString& url, qint64 size, const QString& localFile = {},
                   bool locked = false);

// The URL of every entry left in the store, in store order.
QStringList cachedUrls();

// The roaming and local Firefox folders of the sandbox ("...\Mozilla\Firefox\").
QString roamingFirefox();
QString localFirefox();

// A profile folder under both Firefox folders with cache files, cookies,
// history and form history of the given sizes, plus a file that is no
// profile data ("prefs.js").
void seedFirefoxProfile(const testsupport::TestEnv& env, const QString& path, int cacheBytes, int dataBytes);

} // namespace enginetest

/*
 * Builds the browser data that the cleaner tests need inside a sandbox. It writes a URL-cache
 * store as an ini file under the sandbox prefix, makes entries in that store's format, spreads a
 * Firefox profile over the roaming and local folders, and lists the URLs still left in the store.
 * seedUrlCache overwrites the whole store, so callers join all their entries into one string
 * first.
 */
#include "tests/engine/EngineFixtures.h"

#include "platform/UrlCache.h"

#include <gtest/gtest.h>

#include <QFile>

namespace enginetest {

void seedUrlCache(const testsupport::TestEnv& env, const QString& iniText)
{
    QFile file(env.prefix() + "/urlcache.ini");
    // ASSERT_TRUE in a void function returns at once on failure, leaving the store unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(iniText.toUtf8());
}

QString cacheEntry(const QString& section, const QString& url, qint64 size, const QString& localFile, bool locked)
{
    return QStringLiteral("[%1]\nUrl=%2\nLocalFile=%3\nSize=%4\nModified=2024-05-01 10:20:30\n"
                          "Synced=2024-05-02 12:00:00\nExtension=htm\nLocked=%5\n")
        .arg(section, url, localFile)
        .arg(size)
        .arg(locked ? 1 : 0);
}

QStringList cachedUrls()
{
    QStringList urls;
    platform::UrlCacheEntryInfo info;
    quint32 size = 1 << 20;
    const platform::UrlCacheFindHandle handle = platform::findFirstUrlCacheEntry({}, &info, size);
    // A zero handle means nothing can be read, so the empty list is returned without a close call.
    if (handle == 0) {
        return urls;
    }
    do {
        urls.append(info.sourceUrlName);
        size = 1 << 20;
    } while (platform::findNextUrlCacheEntry(handle, &info, size));
    platform::findCloseUrlCache(handle);
    return urls;
}

QString roamingFirefox()
{
    return "C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\";
}

QString localFirefox()
{
    return "C:\\Users\\test\\AppData\\Local\\Mozilla\\Firefox\\";
}

void seedFirefoxProfile(const testsupport::TestEnv& env, const QString& path, int cacheBytes, int dataBytes)
{
    // Three cache files get cacheBytes each and four other files get dataBytes each. With 10 and
    // 1, the cache and the three data files that count add up to 33.
    const QByteArray cache(cacheBytes, 'c');
    const QByteArray data(dataBytes, 'd');
    env.writeFile(roamingFirefox() + path + "Cache\\A\\one", cache);
    env.writeFile(roamingFirefox() + path + "Cache\\two", cache);
    env.writeFile(localFirefox() + path + "Cache\\B\\three", cache);
    env.writeFile(roamingFirefox() + path + "cookies.txt", data);
    env.writeFile(roamingFirefox() + path + "history.dat", data);
    env.writeFile(roamingFirefox() + path + "formhistory.dat", data);
    env.writeFile(roamingFirefox() + path + "prefs.js", data);
}

} // namespace enginetest

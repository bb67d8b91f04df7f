// The browser cleaning of a start with switch i, driven by "tamberly.ini".

#include "engine/StartupCleaning.h"

#include "core/IniFiles.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using enginetest::cachedUrls;
using enginetest::cacheEntry;

// Each case writes its keys to a fresh program ini and runs the start-up cleaning once. It then
// checks which URL-cache entries, whether the History.IE5 folder, and which Firefox profile files
// remain.
TEST(StartupCleaning, ConfigKeysChooseWhatGoes)
{
    struct Case
    {
        const char* what;
        QByteArray config;
        QStringList urlsLeft;
        bool historyFolderLeft;
        QStringList firefoxLeft;
    };
    const QString file = "http://example.com/a";
    const QString cookie = "Cookie:u@example.com/";
    const QString visited = "Visited: u@http://example.com/";
    const QStringList allFirefox = {"Cache\\c", "cookies.txt", "history.dat", "formhistory.dat"};
    // A missing key acts like 0. DeleteIEHistory alone removes History.IE5 but keeps the
    // "Visited:" entry in the URL cache. With DeleteIECache it also drops the file and visited
    // entries. Each Firefox key removes only its own file.
    const Case cases[] = {
        {"nothing set", "", {file, cookie, visited}, true, allFirefox},
        {"every key off",
         "Startup DeleteIECache=0\nStartup DeleteFFCache=0\n",
         {file, cookie, visited},
         true,
         allFirefox},
        // History alone clears the history folders and leaves the URL cache alone.
        {"Internet Explorer history only", "Startup DeleteIEHistory=1\n", {file, cookie, visited}, false, allFirefox},
        {"cache and history", "Startup DeleteIECache=1\nStartup DeleteIEHistory=1\n", {cookie}, false, allFirefox},
        {"cookies", "Startup DeleteIECookies=1\n", {file, visited}, true, allFirefox},
        {"Firefox cache and form history",
         "Startup DeleteFFCache=1\nStartup DeleteFFFormHistory=1\n",
         {file, cookie, visited},
         true,
         {"cookies.txt", "history.dat"}},
        {"Firefox cookies and history",
         "Startup DeleteFFCookies=1\nStartup DeleteFFHistory=1\n",
         {file, cookie, visited},
         true,
         {"Cache\\c", "formhistory.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEnv env;
        enginetest::seedUrlCache(env,
                                 cacheEntry("1", file, 1) + cacheEntry("2", cookie, 1) + cacheEntry("3", visited, 1));
        env.writeFile("C:\\Users\\test\\History\\History.IE5\\index.dat", "h");
        const QString profile = enginetest::roamingFirefox() + "p\\";
        // profiles.ini points at profile folder "p", where every Firefox file of allFirefox is
        // created.
        env.writeFile(enginetest::roamingFirefox() + "profiles.ini", "[Profile0]\nPath=p\n");
        for (const QString& name : allFirefox) {
            env.writeFile(profile + name, "x");
        }
        // The keys sit under [Config], each named "Startup " plus the key.
        env.writeFile("C:\\Program\\tamberly.ini", "[Config]\n" + c.config);

        RunStartupBrowserCleaning(*OpenProgramIni("tamberly.ini"));

        // The remaining URLs are compared in their seeded order.
        EXPECT_EQ(cachedUrls(), c.urlsLeft);
        EXPECT_EQ(env.exists("C:\\Users\\test\\History\\History.IE5"), c.historyFolderLeft);
        QStringList firefoxLeft;
        for (const QString& name : allFirefox) {
            if (env.exists(profile + name)) {
                firefoxLeft.append(name);
            }
        }
        EXPECT_EQ(firefoxLeft, c.firefoxLeft);
    }
}

} // namespace

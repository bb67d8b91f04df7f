// "quorvelle -i" as a user starts it: the browser data that "tamberly.ini"
// chooses goes, and the program ends without a window (or, with -m, goes on
// hidden).

#include "platform/UrlCache.h"
#include "platform/ui/InstanceWindow.h"
#include "tests/support/FirefoxProfiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prefix paths with backslashes and a trailing separator, so a file name can be appended directly;
// seedBrowsers and expectCleaned both build their paths on these.
const QString Profile = "C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\abc.default\\";
const QString LocalProfile = "C:\\Users\\test\\AppData\\Local\\Mozilla\\Firefox\\abc.default\\";
// The local file of the url cache's first entry; expectCleaned checks that it goes along with that
// entry.
const QString CachedFile = "C:\\Users\\test\\Temporary Internet Files\\Content.IE5\\X1\\page[1].htm";

// Writes a profiles.ini naming one relative profile, abc.default, and fills that profile with five
// files to be deleted and two to keep (prefs.js, bookmarks.html). It adds a cache file in the
// local profile and a url cache store of three entries.
void seedBrowsers(const testsupport::TestEnv& env)
{
    env.writeFile("C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\profiles.ini",
                  "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n");
    for (const char* name : {"Cache\\0\\A1", "Cache\\_CACHE_MAP_", "cookies.txt", "history.dat", "formhistory.dat",
                             "prefs.js", "bookmarks.html"}) {
        env.writeFile(Profile + name, "data");
    }
    env.writeFile(LocalProfile + "Cache\\1\\B2", "data");
    env.writeFile(CachedFile, "<html/>");
    // The url cache store lies at the prefix root and is written through its host path, not
    // through env.writeFile.
    QFile store(env.prefix() + "/urlcache.ini");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // Three entries: [1] is a cache entry whose Size of 7 matches the 7 bytes of "<html/>" in
    // CachedFile, [2] a cookie and [3] a visited page; expectCleaned expects only [3] to be left.
    store.write(("[1]\nUrl=http://example.com/page.htm\nLocalFile=" + CachedFile +
                 "\nSize=7\n"
                 "[2]\nUrl=Cookie:test@example.com/\nSize=40\n"
                 "[3]\nUrl=Visited: test@http://example.com/page.htm\nSize=100\n")
                    .toUtf8());
}

// Collects the source URL of every url cache entry, walking them with find first and find next.
QStringList urlsLeft()
{
    QStringList urls;
    platform::UrlCacheEntryInfo info;
    quint32 size = 4096;
    const platform::UrlCacheFindHandle walk = platform::findFirstUrlCacheEntry({}, &info, size);
    // A zero handle means no entry at all: the body never runs and the list stays empty.
    for (bool more = walk != 0; more; more = platform::findNextUrlCacheEntry(walk, &info, size)) {
        urls.append(info.sourceUrlName);
        // The size is given as 4096 again before each further call instead of keeping what the
        // last call left in it.
        size = 4096;
    }
    platform::findCloseUrlCache(walk);
    return urls;
}

// The five seeded files and the local cache file must be gone, while prefs.js, bookmarks.html and
// the Cache\0 folder stay; the cleaning empties cache folders without removing them.
void expectCleaned(const testsupport::TestEnv& env)
{
    for (const char* name : {"Cache\\0\\A1", "Cache\\_CACHE_MAP_", "cookies.txt", "history.dat", "formhistory.dat"}) {
        EXPECT_FALSE(env.exists(Profile + name)) << name;
    }
    EXPECT_FALSE(env.exists(LocalProfile + "Cache\\1\\B2"));
    EXPECT_TRUE(env.exists(Profile + "prefs.js"));
    EXPECT_TRUE(env.exists(Profile + "bookmarks.html"));
    // The Cache\0 folder still exists even though its file A1 is gone.
    EXPECT_TRUE(env.exists(Profile + "Cache\\0"));
    // Cache and cookie entries go; the history entry stays (only the history folders are cleared).
    EXPECT_EQ(urlsLeft(), QStringList({"Visited: test@http://example.com/page.htm"}));
    EXPECT_FALSE(env.exists(CachedFile));
}

// All six startup switches are on, in CRLF lines: IE cache and cookies, and Firefox cache,
// cookies, history and form history.
const QByteArray CleaningSettings = "[Config]\r\nStartup DeleteIECache=1\r\nStartup DeleteIECookies=1\r\n"
                                    "Startup DeleteFFCache=1\r\nStartup DeleteFFCookies=1\r\n"
                                    "Startup DeleteFFHistory=1\r\nStartup DeleteFFFormHistory=1\r\n";

TEST(StartupCleaningRun, SwitchICleansAsConfiguredAndEndsWithoutAWindow)
{
    testsupport::TestEnv env;
    seedBrowsers(env);
    env.writeFile("C:\\Program\\tamberly.ini", CleaningSettings);
    QProcess program;
    // The child's output and errors go to the test's own output.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUORVELLE_EXECUTABLE), {"-i"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    expectCleaned(env);
    EXPECT_TRUE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());
    // The [Screen] section is written by the main window at close, so its absence shows that no
    // main window ran.
    EXPECT_FALSE(env.readFile("C:\\Program\\tamberly.ini").contains("[Screen]")) << "no main window ran";
}

TEST(StartupCleaningRun, WithSwitchMTheHiddenStartFollowsTheCleaning)
{
    testsupport::TestEnv env;
    seedBrowsers(env);
    env.writeFile("C:\\Program\\tamberly.ini", CleaningSettings);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUORVELLE_EXECUTABLE), {"/I", "/m"});
    platform::WindowHandle window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = platform::findWindow("TMainForm", "Quorvelle");
            return !window.isEmpty();
        },
        30000));
    // The cleaning is checked as soon as the window is found, so it must already be done before
    // the hidden main window exists.
    expectCleaned(env);
    EXPECT_FALSE(platform::isWindowVisible(window));
    bool delivered = false;
    platform::sendMessage(window, platform::WM_CLOSE, 0, 0, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(program.waitForFinished(30000));
}

// Today's Firefox, held by a running Firefox at login: "quorvelle -i" on a
// desktop leaves the profile as it is and says so in a box, then ends; once
// Firefox has ended, the next start cleans the profile and keeps its
// bookmarks.
TEST(StartupCleaningRun, AProfileInUseIsLeftAndSaidThenCleanedOnceFirefoxHasEnded)
{
    // The warning box needs the X session's tools; without them the test is skipped.
    const QString missing = testsupport::XSession::missingTools();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString() << " not installed";
    }
    testsupport::TestEnv env;
    env.writeFile(testsupport::roamingFirefoxFolder() + "profiles.ini",
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
    const QString profile = "abc.default-release\\";
    const QString roaming = testsupport::roamingFirefoxFolder() + profile;
    testsupport::seedTodaysFirefoxProfile(env, profile);
    env.writeFile("C:\\Program\\tamberly.ini", CleaningSettings);
    {
        // The lock on the roaming profile's host folder stands for a running Firefox. It is
        // released at the end of the block, before the second start.
        testsupport::ProfileLock running(env.hostPath(roaming).toLocal8Bit());
        ASSERT_TRUE(running.held());
        testsupport::XSession x;
        ASSERT_TRUE(x.start());
        QProcess& program = x.launch(QStringLiteral(QUORVELLE_EXECUTABLE), {"-i"});
        const QString box = x.waitForWindow("^Upozornění$");
        ASSERT_FALSE(box.isEmpty()) << "the box that names the profile";
        EXPECT_FALSE(x.shot(box).isNull());
        // Both files are still there while the box is open, so nothing was deleted before the
        // question.
        EXPECT_TRUE(env.exists(roaming + "cookies.sqlite")) << "nothing is deleted while Firefox runs";
        EXPECT_TRUE(env.exists(testsupport::localFirefoxFolder() + profile + "cache2\\index"));
        x.keys(box, {"Return"});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0);
        // Even after the box is answered and the program has ended, the held profile keeps its
        // form history: it is left out of the cleaning as a whole.
        EXPECT_TRUE(env.exists(roaming + "formhistory.sqlite"));
    }

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUORVELLE_EXECUTABLE), {"-i"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    // The sqlite databases go together with their -wal and -shm companion files.
    for (const char* gone : {"cookies.sqlite", "cookies.sqlite-wal", "formhistory.sqlite", "formhistory.sqlite-shm"}) {
        EXPECT_FALSE(env.exists(roaming + gone)) << gone;
    }
    EXPECT_FALSE(env.exists(testsupport::localFirefoxFolder() + profile + "cache2\\index"));
    // The files keptFirefoxFiles names for this profile must all survive the cleaning.
    for (const QString& kept : testsupport::keptFirefoxFiles(profile)) {
        EXPECT_TRUE(env.exists(kept)) << kept.toStdString();
    }
}

// A new user's Firefox and a new prefix: "quorvelle -i" cleans the profile
// in ~/.config/mozilla/firefox, one with a folder of its own, and those of
// Snap and Flatpak. A profile that a running Firefox holds is left and named
// on the standard error in one line; the next start, after Firefox has
// ended, cleans it too.
TEST(StartupCleaningRun, ANewUsersFirefoxIsCleanedInEveryPlaceItKeepsProfiles)
{
    // The profiles are seeded under the sandbox's home, and a fresh prefix is taken. The settings
    // are then written through the host path of the program folder.
    testsupport::TestEnv env;
    const QList<testsupport::PlacedFirefoxProfile> profiles =
        testsupport::seedFirefoxInEveryPlace(env.root() + "/home");
    env.useFreshPrefix();
    QFile settings(env.root() + "/program/tamberly.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(CleaningSettings);
    settings.close();
    // Without these three variables the child has no display, so no box can be shown and the held
    // profile is reported on standard error.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        noDisplay.remove(QString::fromLatin1(name));
    }
    // Each run must end normally with code 0; it returns everything written to standard error.
    const auto run = [&] {
        QProcess program;
        program.setProcessEnvironment(noDisplay);
        program.start(QStringLiteral(QUORVELLE_EXECUTABLE), {"-i"});
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return QString::fromLocal8Bit(program.readAllStandardError());
    };
    // For each place, the files to be cleaned exist only in the held place. Kept files must still
    // hold their exact 500 bytes of 'p', so a rewritten file fails as well as a deleted one.
    const auto expectCleanedBut = [&](const QString& held) {
        for (const testsupport::PlacedFirefoxProfile& profile : profiles) {
            SCOPED_TRACE(profile.place.toStdString());
            for (const QString& file : profile.cleanedFiles()) {
                EXPECT_EQ(env.exists(file), profile.place == held) << file.toStdString();
            }
            for (const QString& kept : profile.keptFiles()) {
                EXPECT_EQ(env.readFile(kept), QByteArray(500, 'p')) << kept.toStdString();
            }
        }
    };

    // The test relies on the seed order putting the "absolute" place second; the assertion stops
    // it at once if that order changes.
    const testsupport::PlacedFirefoxProfile& absolute = profiles[1];
    ASSERT_EQ(absolute.place, "absolute");
    {
        testsupport::ProfileLock running(absolute.hostRoaming.toLocal8Bit());
        ASSERT_TRUE(running.held());
        // Exactly one line, ending in a newline, about the held profile; every other place is
        // already cleaned.
        EXPECT_EQ(run(), "Profil „elsewhere“ prohlížeče Firefox právě používá spuštěný Firefox, jeho data proto "
                         "nebyla smazána. Ukončete Firefox a mazání opakujte.\n");
        expectCleanedBut("absolute");
    }
    // With the lock released, nothing is reported. An empty name matches no place, so every
    // profile must now be cleaned.
    EXPECT_EQ(run(), "");
    expectCleanedBut("");
}

} // namespace

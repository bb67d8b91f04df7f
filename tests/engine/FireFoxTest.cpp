// Firefox profiles: reading "profiles.ini", sizes and cleaning.

#include "engine/TFireFox.h"

#include "platform/AppDataFolders.h"
#include "platform/Host.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/FirefoxProfiles.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using enginetest::localFirefox;
using enginetest::roamingFirefox;
using enginetest::seedFirefoxProfile;

// What TFireFox::GetSizes gives: cache, cookies, history, form history.
struct Sizes
{
    qint64 cache = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    qint64 formHistory = 0;
    bool operator==(const Sizes&) const = default;
};

void PrintTo(const Sizes& s, std::ostream* out)
{
    *out << "{cache " << s.cache << ", cookies " << s.cookies << ", history " << s.history << ", form history "
         << s.formHistory << "}";
}

Sizes sizesOf(TFireFox& firefox)
{
    Sizes s;
    firefox.GetSizes(s.cache, s.cookies, s.history, s.formHistory);
    return s;
}

TEST(FireFox, WithoutTheFirefoxFolderThereAreNoProfilesAndNothingToDo)
{
    testsupport::TestEnv env;
    env.writeFile(localFirefox() + "p\\Cache\\x", "12345");
    TFireFox firefox;
    firefox.Refresh();
    EXPECT_EQ(firefox.Info.ProfileCount, -1);
    EXPECT_TRUE(firefox.Info.RoamingFolder.isEmpty());
    EXPECT_EQ(firefox.GetTotalSize(), 0);
    firefox.Clean(true, true, true, true);
    EXPECT_TRUE(env.exists(localFirefox() + "p\\Cache\\x"));
}

TEST(FireFox, ProfilesAreReadUpToTheFirstMissingIndex)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini", "[General]\nStartWithLastProfile=1\n"
                                                     "[Profile0]\nPath=Profiles/abc.default\nIsRelative=1\n"
                                                     "[Profile2]\nName=skipped\nPath=x\n");
    TFireFox firefox;
    firefox.Refresh();
    ASSERT_EQ(firefox.Info.ProfileCount, 1);
    EXPECT_EQ(firefox.Info.RoamingFolder, roamingFirefox());
    EXPECT_EQ(firefox.Info.LocalFolder, localFirefox());
    const TFireFoxProfile& profile = firefox.Info.Profiles[0];
    EXPECT_EQ(profile.Name, "{neznámý název}");
    EXPECT_EQ(profile.Path, "Profiles\\abc.default\\");
    EXPECT_TRUE(profile.IsRelative);

    TFireFoxProfile other;
    EXPECT_TRUE(firefox.ReadProfile(roamingFirefox(), 2, other));
    EXPECT_EQ(other.Name, "skipped");
    EXPECT_FALSE(firefox.ReadProfile(roamingFirefox(), 1, other));

    // No section at all: a path "{}" and no profile.
    env.writeFile(roamingFirefox() + "profiles.ini", "[Profile0]\n");
    firefox.Refresh();
    ASSERT_EQ(firefox.Info.ProfileCount, 1);
    EXPECT_EQ(firefox.Info.Profiles[0].Path, "{}\\");
    env.writeFile(roamingFirefox() + "profiles.ini", "[General]\n");
    firefox.Refresh();
    EXPECT_EQ(firefox.Info.ProfileCount, 0);
}

TEST(FireFox, AtMost256ProfilesAreRead)
{
    testsupport::TestEnv env;
    QByteArray ini;
    for (int i = 0; i < 300; ++i) {
        ini += "[Profile" + QByteArray::number(i) + "]\nName=p" + QByteArray::number(i) + "\n";
    }
    env.writeFile(roamingFirefox() + "profiles.ini", ini);
    TFireFox firefox;
    firefox.Refresh();
    EXPECT_EQ(firefox.Info.ProfileCount, 256);
    EXPECT_EQ(firefox.Info.Profiles[255].Name, "p255");
}

TEST(FireFox, SizesAndCleaningCoverCacheCookiesHistoryAndFormHistory)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini", "[Profile0]\nName=a\nPath=a.default\n"
                                                     "[Profile1]\nName=b\nPath=Profiles/b\n");
    seedFirefoxProfile(env, "a.default\\", 100, 10);
    seedFirefoxProfile(env, "Profiles\\b\\", 1000, 1);
    TFireFox firefox;
    EXPECT_EQ(sizesOf(firefox), (Sizes{3 * 100 + 3 * 1000, 11, 11, 11}));
    EXPECT_EQ(firefox.Info.Profiles[1].CacheSize, 3000);
    EXPECT_EQ(firefox.GetTotalSize(), 3333);

    firefox.Clean(false, true, false, true);
    EXPECT_FALSE(env.exists(roamingFirefox() + "a.default\\cookies.txt"));
    EXPECT_FALSE(env.exists(roamingFirefox() + "a.default\\formhistory.dat"));
    EXPECT_TRUE(env.exists(roamingFirefox() + "a.default\\history.dat"));
    EXPECT_EQ(firefox.GetTotalSize(), 3300 + 11);

    firefox.Clean(true, true, true, true);
    EXPECT_EQ(firefox.GetTotalSize(), 0);
    for (const QString& profile : {QString("a.default\\"), QString("Profiles\\b\\")}) {
        SCOPED_TRACE(profile.toStdString());
        EXPECT_TRUE(env.exists(roamingFirefox() + profile + "prefs.js"));
        EXPECT_TRUE(env.exists(roamingFirefox() + profile + "Cache\\A")); // the folders stay
        EXPECT_FALSE(env.exists(roamingFirefox() + profile + "Cache\\A\\one"));
        EXPECT_FALSE(env.exists(localFirefox() + profile + "Cache\\B\\three"));
    }
}

const QByteArray TodaysProfiles = "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n";
const QString TodaysProfile = "abc.default-release\\";

// A profile of today's Firefox: the cache in "cache2" of the local profile
// folder, the cookies and form history databases with their logs are
// measured and deleted; the bookmarks in "places.sqlite" and the other files
// stay.
TEST(FireFox, TodaysProfileIsMeasuredAndCleanedAndItsBookmarksStay)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini", TodaysProfiles);
    const testsupport::TodaysProfileSizes sizes = testsupport::seedTodaysFirefoxProfile(env, TodaysProfile);
    TFireFox firefox;
    // No history: "places.sqlite" is not the history the cleaning deletes.
    EXPECT_EQ(sizesOf(firefox), (Sizes{sizes.cache, sizes.cookies, 0, sizes.formHistory}));

    EXPECT_TRUE(firefox.Clean(true, true, true, true).isEmpty());
    const QString roaming = roamingFirefox() + TodaysProfile;
    const QString local = localFirefox() + TodaysProfile;
    for (const QString& gone :
         {local + "cache2\\entries\\0A1B2C3D4E5F", local + "cache2\\index", local + "cache2\\doomed\\1",
          roaming + "cookies.sqlite", roaming + "cookies.sqlite-wal", roaming + "cookies.sqlite-shm",
          roaming + "formhistory.sqlite", roaming + "formhistory.sqlite-wal", roaming + "formhistory.sqlite-shm"}) {
        EXPECT_FALSE(env.exists(gone)) << gone.toStdString();
    }
    for (const QString& kept : testsupport::keptFirefoxFiles(TodaysProfile)) {
        EXPECT_TRUE(env.exists(kept)) << kept.toStdString();
    }
    EXPECT_TRUE(env.exists(local + "cache2\\entries")) << "the folders stay";
    EXPECT_EQ(firefox.GetTotalSize(), 0);
}

// A database that cannot be deleted keeps its write-ahead log: the log of a
// database that stays holds its latest changes.
TEST(FireFox, ADatabaseThatStaysKeepsItsLog)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini", TodaysProfiles);
    testsupport::seedTodaysFirefoxProfile(env, TodaysProfile);
    const QString roaming = roamingFirefox() + TodaysProfile;
    ASSERT_EQ(::chmod(env.hostPath(roaming + "cookies.sqlite").toLocal8Bit().constData(), 0444), 0);
    TFireFox firefox;
    firefox.Clean(false, true, false, true);
    for (const char* kept : {"cookies.sqlite", "cookies.sqlite-wal", "cookies.sqlite-shm"}) {
        EXPECT_TRUE(env.exists(roaming + kept)) << kept;
    }
    EXPECT_FALSE(env.exists(roaming + "formhistory.sqlite-wal"));
}

// A profile that a running Firefox holds is measured but not cleaned, and
// named; once Firefox has ended it is cleaned. Firefox holds a record lock
// on ".parentlock"; an older one (or one on a file system without record
// locks) only leaves the link "lock" naming its host and process.
TEST(FireFox, AProfileThatARunningFirefoxHoldsIsLeftAloneAndNamed)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini",
                  TodaysProfiles + "[Profile1]\nName=work\nIsRelative=1\nPath=xyz.work\n");
    testsupport::seedTodaysFirefoxProfile(env, TodaysProfile);
    testsupport::seedTodaysFirefoxProfile(env, "xyz.work\\");
    const QString roaming = roamingFirefox() + TodaysProfile;
    const QString local = localFirefox() + TodaysProfile;
    TFireFox firefox;
    {
        testsupport::ProfileLock running(env.hostPath(roaming).toLocal8Bit());
        ASSERT_TRUE(running.held());
        EXPECT_GT(firefox.GetTotalSize(), 0);
        EXPECT_EQ(firefox.Clean(true, true, true, true), QStringList({"default-release"}));
        for (const char* kept : {"cookies.sqlite", "cookies.sqlite-wal", "formhistory.sqlite"}) {
            EXPECT_TRUE(env.exists(roaming + kept)) << kept;
        }
        EXPECT_TRUE(env.exists(local + "cache2\\index"));
        EXPECT_FALSE(env.exists(roamingFirefox() + "xyz.work\\cookies.sqlite")) << "the other profile is cleaned";
    }
    EXPECT_TRUE(firefox.Clean(true, true, true, true).isEmpty());
    EXPECT_FALSE(env.exists(roaming + "cookies.sqlite"));
    EXPECT_FALSE(env.exists(local + "cache2\\index"));

    // The link of a Firefox of this host that runs (this test's process) holds
    // the profile; the link a Firefox that has ended left behind does not.
    testsupport::seedTodaysFirefoxProfile(env, TodaysProfile);
    const QByteArray link = env.hostPath(roaming + "lock").toLocal8Bit();
    ASSERT_EQ(::symlink(("127.0.1.1:" + QByteArray::number(::getpid())).constData(), link.constData()), 0);
    EXPECT_EQ(firefox.Clean(false, true, false, false), QStringList({"default-release"}));
    EXPECT_TRUE(env.exists(roaming + "cookies.sqlite"));
    ASSERT_EQ(::unlink(link.constData()), 0);
    const QByteArray ended = "127.0.0.1:+" + QByteArray::number(testsupport::endedProcess());
    ASSERT_EQ(::symlink(ended.constData(), link.constData()), 0);
    EXPECT_TRUE(firefox.Clean(false, true, false, false).isEmpty());
    EXPECT_FALSE(env.exists(roaming + "cookies.sqlite"));
}

TEST(FireFox, TheLockLinkNamesAProcessThatHoldsTheProfile)
{
    const QByteArray self = QByteArray::number(::getpid());
    const QByteArray ended = QByteArray::number(testsupport::endedProcess());
    const struct
    {
        QByteArray target;
        bool held;
    } cases[] = {
        {"127.0.1.1:+" + self, true},   // this host, alive
        {"127.0.0.1:" + self, true},    // without a record lock
        {"127.0.0.1:+" + ended, false}, // left behind
        {"127.0.0.1:" + ended, false},  //
        {"192.0.2.7:4242", true},       // another host, the link alone tells
        {"192.0.2.7:+4242", false},     // another host, its record lock tells
        {"127.0.0.1:+0", false},        // no process
        {"localhost:" + self, false},   // no address: not Firefox's link
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(platform::firefoxLockLinkHeld(c.target), c.held);
    }
}

TEST(FireFox, AProfilePathThatLeadsOutsideTheFirefoxFoldersIsLeftAlone)
{
    testsupport::TestEnv env;
    env.writeFile(roamingFirefox() + "profiles.ini", "[Profile0]\nPath=../../../../Documents\n"
                                                     "[Profile1]\nPath=C:/Users/test/Documents\nIsRelative=0\n"
                                                     "[Profile2]\nPath=./inside/../../Firefox\n");
    env.writeFile("C:\\Users\\test\\Documents\\cookies.txt", "precious");
    env.writeFile("C:\\Users\\test\\Documents\\Cache\\data", "precious");
    TFireFox firefox;
    EXPECT_EQ(firefox.GetTotalSize(), 0);
    firefox.Clean(true, true, true, true);
    EXPECT_TRUE(env.exists("C:\\Users\\test\\Documents\\cookies.txt"));
    EXPECT_TRUE(env.exists("C:\\Users\\test\\Documents\\Cache\\data"));
    EXPECT_EQ(TFireFox::ProfileFolder(roamingFirefox(), firefox.Info.Profiles[0]), "");
    TFireFoxProfile plain;
    plain.Path = "x\\.\\y\\";
    EXPECT_EQ(TFireFox::ProfileFolder("C:\\F\\", plain), "C:\\F\\x\\y\\");
}

} // namespace

namespace {

void writeHostFile(const QString& hostPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile file(hostPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString firefoxLink(const QString& prefix)
{
    return prefix + "/appdata/Mozilla/Firefox";
}

const QByteArray OneProfile = "[Profile0]\nName=default\nIsRelative=1\nPath=xyz.default\n";

// A new prefix links "Mozilla\Firefox" of its application data to the folder
// where Firefox keeps profiles.ini for this user: ~/.mozilla/firefox where
// it has one, else the XDG folder of a user who never had ~/.mozilla;
// the profiles' caches are in ~/.cache/mozilla/firefox either way.
TEST(FireFox, ANewPrefixFindsTheFolderFirefoxKeepsItsProfilesIn)
{
    const struct
    {
        const char* name;
        bool legacy;
        bool xdg;
        const char* linked;
    } cases[] = {
        {"only ~/.mozilla/firefox", true, false, "/.mozilla/firefox"},
        {"only ~/.config/mozilla/firefox", false, true, "/.config/mozilla/firefox"},
        {"both: Firefox keeps to ~/.mozilla", true, true, "/.mozilla/firefox"},
        {"none yet", false, false, "/.mozilla/firefox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEnv env;
        const QString home = env.root() + "/home";
        for (const auto& [holds, folder] :
             {std::pair{c.legacy, home + "/.mozilla/firefox"}, std::pair{c.xdg, home + "/.config/mozilla/firefox"}}) {
            if (holds) {
                writeHostFile(folder + "/profiles.ini", OneProfile);
                writeHostFile(folder + "/xyz.default/cookies.sqlite", "12345");
            }
        }
        writeHostFile(home + "/.cache/mozilla/firefox/xyz.default/cache2/entries/A1", "1234567");
        const QString prefix = env.useFreshPrefix();
        EXPECT_EQ(QFileInfo(firefoxLink(prefix)).symLinkTarget(), home + c.linked);

        TFireFox firefox;
        EXPECT_EQ(firefox.GetTotalSize(), c.legacy || c.xdg ? 12 : 0);
        EXPECT_EQ(firefox.Info.ProfileCount, c.legacy || c.xdg ? 1 : -1);
        if (c.legacy || c.xdg) {
            EXPECT_TRUE(firefox.Info.RoamingFolder.endsWith("\\appdata\\Mozilla\\Firefox\\"));
        }
        firefox.Clean(true, true, true, true);
        EXPECT_FALSE(QFileInfo::exists(home + c.linked + "/xyz.default/cookies.sqlite"));
        EXPECT_EQ(QFileInfo::exists(home + "/.cache/mozilla/firefox/xyz.default/cache2/entries/A1"),
                  !c.legacy && !c.xdg);
        EXPECT_EQ(QFileInfo::exists(home + c.linked + "/profiles.ini"), c.legacy || c.xdg);
    }
}

// A prefix made before Firefox first ran (or before Firefox moved to the XDG
// folder) has its link lead to a folder without profiles.ini: once the other
// folder holds one, the link follows it. What the user put in the link's
// place stays as it is.
TEST(FireFox, AnEarlierPrefixFollowsFirefoxToTheFolderThatHoldsItsProfiles)
{
    enum class Stands { OwnLink, UsersLink, Folder };
    const struct
    {
        const char* name;
        Stands stands;
        const char* before; // what the prefix's own link leads to
        const char* after;  // the folder that gets profiles.ini after the prefix was made
        const char* linked; // where "Mozilla/Firefox" leads in the end ("" for no link)
        qint64 total;
    } cases[] = {
        {"new user's XDG folder", Stands::OwnLink, "/.mozilla/firefox", "/.config/mozilla/firefox",
         "/.config/mozilla/firefox", 5},
        {"back to ~/.mozilla", Stands::OwnLink, "/.config/mozilla/firefox", "/.mozilla/firefox", "/.mozilla/firefox",
         5},
        {"the user's link", Stands::UsersLink, "", "/.config/mozilla/firefox", "/elsewhere", 0},
        {"the user's folder", Stands::Folder, "", "/.config/mozilla/firefox", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEnv env;
        const QString home = env.root() + "/home";
        const QString prefix = env.useFreshPrefix();
        const QString link = firefoxLink(prefix);
        ASSERT_TRUE(QFileInfo(link).isSymLink());
        ASSERT_TRUE(QFile::remove(link));
        switch (c.stands) {
        case Stands::OwnLink:
            ASSERT_TRUE(QFile::link(home + c.before, link));
            break;
        case Stands::UsersLink:
            QDir().mkpath(home + "/elsewhere");
            ASSERT_TRUE(QFile::link(home + "/elsewhere", link));
            break;
        case Stands::Folder:
            QDir().mkpath(link);
            break;
        }
        writeHostFile(home + c.after + "/profiles.ini", OneProfile);
        writeHostFile(home + c.after + "/xyz.default/cookies.sqlite", "12345");

        TFireFox firefox;
        EXPECT_EQ(firefox.GetTotalSize(), c.total);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), *c.linked ? home + c.linked : QString());
        EXPECT_EQ(QFileInfo(link).isDir(), c.stands == Stands::Folder || *c.linked);
        EXPECT_EQ(QDir(prefix + "/appdata/Mozilla")
                      .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Firefox"}))
            << "no name is left behind";
    }
}

// Today's Firefox of a new user in every place it keeps profiles on this
// host (the XDG folder, an absolute profile, Snap, Flatpak): each profile is
// counted, measured, cleaned, and left alone and named while a Firefox
// holds it.
TEST(FireFox, EveryPlaceFirefoxKeepsProfilesInIsMeasuredCleanedAndLockChecked)
{
    testsupport::TestEnv env;
    const QString home = env.root() + "/home";
    const QList<testsupport::PlacedFirefoxProfile> profiles = testsupport::seedFirefoxInEveryPlace(home);
    env.useFreshPrefix();
    const testsupport::TodaysProfileSizes one = testsupport::todaysFirefoxProfileSizes();
    ASSERT_FALSE(QFileInfo::exists(home + "/.mozilla"));
    TFireFox firefox;
    EXPECT_EQ(sizesOf(firefox), (Sizes{4 * one.cache, 4 * one.cookies, 0, 4 * one.formHistory}));
    ASSERT_EQ(firefox.Info.ProfileCount, 4);
    for (qint32 i = 0; i < 4; ++i) {
        EXPECT_GT(firefox.Info.Profiles[size_t(i)].CacheSize, 0) << firefox.Info.Profiles[size_t(i)].Name.toStdString();
    }

    for (const testsupport::PlacedFirefoxProfile& held : profiles) {
        SCOPED_TRACE(held.place.toStdString());
        testsupport::seedFirefoxProfiles(profiles);
        testsupport::ProfileLock running(held.hostRoaming.toLocal8Bit());
        ASSERT_TRUE(running.held());
        EXPECT_EQ(firefox.Clean(true, true, true, true), QStringList({held.name}));
        for (const testsupport::PlacedFirefoxProfile& profile : profiles) {
            SCOPED_TRACE(profile.place.toStdString());
            for (const QString& file : profile.cleanedFiles()) {
                EXPECT_EQ(env.exists(file), profile.name == held.name) << file.toStdString();
            }
            for (const QString& kept : profile.keptFiles()) {
                EXPECT_EQ(env.readFile(kept), QByteArray(500, 'p')) << kept.toStdString();
            }
        }
    }
    EXPECT_EQ(firefox.GetTotalSize(), one.cache + one.cookies + one.formHistory) << "the last one held";
}

// A profile with a folder of its own ("IsRelative=0", a host path) is that
// folder, by its spelling through the drive map; it is reached from the
// folder above it, so neither a profile folder that is a link nor a link
// inside it leads the cleaning elsewhere.
TEST(FireFox, AnAbsoluteProfileIsItsOwnFolderAndNoLinkLeadsOutOfIt)
{
    testsupport::TestEnv env;
    const QString drive = env.root() + "/drives/C";
    const QString d = env.addDrive('D', 3, {}, drive + "/mnt/data");
    const QString precious = "C:\\Users\\test\\Documents\\";
    const auto profileOf = [](const QString& hostPath) {
        TFireFoxProfile profile;
        profile.HostPath = hostPath;
        return profile;
    };
    const struct
    {
        const char* name;
        QString hostPath;
        QString folder; // ProfileFolder
    } cases[] = {
        {"on C:", drive + "/Users/test/absprof", "C:\\Users\\test\\absprof\\"},
        {"on the drive with the longest root", d + "/work/prof", "D:\\work\\prof\\"},
        {"a name Windows cannot hold", drive + "/Users/a:b", "C:\\Users\\a\uF03Ab\\"},
        {"doubled and dotted separators", drive + "//Users/./test/absprof/", "C:\\Users\\test\\absprof\\"},
        {"no drive holds it", env.root() + "/outside/prof", ""},
        {"a parent part", drive + "/Users/test/absprof/../../test/Documents", ""},
        {"the host's root", "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TFireFox::ProfileFolder(roamingFirefox(), profileOf(c.hostPath)), c.folder);
    }

    env.writeFile(roamingFirefox() + "profiles.ini", ("[Profile0]\nName=own\nIsRelative=0\nPath=" + drive +
                                                      "/Users/test/absprof\n"
                                                      "[Profile1]\nName=parent\nIsRelative=0\nPath=" +
                                                      drive +
                                                      "/Users/test/absprof/../Documents\n"
                                                      "[Profile2]\nName=linked\nIsRelative=0\nPath=" +
                                                      drive + "/Users/test/linked\n")
                                                         .toUtf8());
    const QString own = "C:\\Users\\test\\absprof\\";
    const testsupport::TodaysProfileSizes sizes = testsupport::seedTodaysFirefoxProfile(env, own, own);
    env.writeFile(precious + "cookies.sqlite", "precious");
    env.writeFile(precious + "cache2\\index", "precious");
    env.writeFile(precious + "away\\kept", "precious");
    ASSERT_TRUE(QFile::link(env.hostPath(precious), drive + "/Users/test/linked"));
    ASSERT_TRUE(QFile::link(env.hostPath(precious + "away"), env.hostPath(own + "cache2\\away")));

    TFireFox firefox;
    EXPECT_EQ(sizesOf(firefox), (Sizes{sizes.cache, sizes.cookies, 0, sizes.formHistory}));
    EXPECT_EQ(firefox.Info.ProfileCount, 3);
    EXPECT_TRUE(firefox.Clean(true, true, true, true).isEmpty());
    for (const QString& file : testsupport::cleanedFirefoxFiles(own, own)) {
        EXPECT_FALSE(env.exists(file)) << file.toStdString();
    }
    for (const QString& kept : testsupport::keptFirefoxFiles(own, own)) {
        EXPECT_TRUE(env.exists(kept)) << kept.toStdString();
    }
    for (const char* name : {"cookies.sqlite", "cache2\\index", "away\\kept"}) {
        EXPECT_EQ(env.readFile(precious + name), "precious") << name;
    }
}

} // namespace

// Firefox profiles: reading "profiles.ini", sizes and cleaning.

#include "engine/TFireFox.h"

#include "tests/engine/EngineFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include "platform/Host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using enginetest::localFirefox;
using enginetest::roamingFirefox;
using enginetest::seedFirefoxProfile;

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
    qint64 cache = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    qint64 formHistory = 0;
    firefox.GetSizes(cache, cookies, history, formHistory);
    EXPECT_EQ(cache, 3 * 100 + 3 * 1000);
    EXPECT_EQ(cookies, 11);
    EXPECT_EQ(history, 11);
    EXPECT_EQ(formHistory, 11);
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

// A new prefix finds Firefox where it keeps its data on this host:
// ~/.mozilla/firefox and ~/.cache/mozilla/firefox.
TEST(FireFox, ANewPrefixFindsTheHostsFirefoxFolders)
{
    testsupport::TestEnv env;
    const QString home = env.root() + "/home";
    const auto write = [](const QString& hostPath, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(hostPath).absolutePath());
        QFile file(hostPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(home + "/.mozilla/firefox/profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=xyz.default\n");
    write(home + "/.mozilla/firefox/xyz.default/cookies.txt", "12345");
    write(home + "/.cache/mozilla/firefox/xyz.default/Cache/0/A1", "1234567");
    qputenv("QUORVELLE_PREFIX", (env.root() + "/fresh-prefix").toLocal8Bit());
    platform::Host::reload();

    TFireFox firefox;
    EXPECT_EQ(firefox.GetTotalSize(), 12);
    ASSERT_EQ(firefox.Info.ProfileCount, 1);
    EXPECT_TRUE(firefox.Info.RoamingFolder.endsWith("\\appdata\\Mozilla\\Firefox\\"));
    firefox.Clean(true, true, true, true);
    EXPECT_FALSE(QFileInfo::exists(home + "/.mozilla/firefox/xyz.default/cookies.txt"));
    EXPECT_FALSE(QFileInfo::exists(home + "/.cache/mozilla/firefox/xyz.default/Cache/0/A1"));
    EXPECT_TRUE(QFileInfo::exists(home + "/.mozilla/firefox/profiles.ini"));
}

} // namespace

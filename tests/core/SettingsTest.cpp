// The typed settings of "tamberly.ini", without any window.

#include "core/Settings.h"

#include "core/IniFiles.h"
#include "tests/support/TestEnv.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Names the section and key for SCOPED_TRACE, so a failing loop step says which setting it was.
std::string trace(const ConfigKey& key)
{
    return std::string(key.section) + " / " + key.key;
}

TEST(Settings, DefaultsComeFromTheOneTable)
{
    testsupport::TestEnv env;
    Settings fresh;
    Settings loaded;
    // A value other than the default, to show that loading with no file resets it instead of
    // keeping it.
    loaded.setText(Setting::DoubleClickAction, DoubleClickAction::Clean);
    loaded.load(*OpenProgramIni("tamberly.ini")); // no file: every default
    for (const ConfigKey& key : ConfigKeys()) {
        SCOPED_TRACE(trace(key));
        // A fresh object and one loaded from no file both hold exactly the table's default text
        // for each key.
        EXPECT_EQ(fresh.value(key.id), QString(key.defaultValue));
        EXPECT_EQ(loaded.value(key.id), QString(key.defaultValue));
    }
    // The values the windows used to invent for themselves.
    EXPECT_TRUE(fresh.flag(Setting::ResizeColumns));
    EXPECT_EQ(fresh.colour(Setting::ColorTwinsBg), 0xC0DCC0u);
    EXPECT_EQ(fresh.colour(Setting::ColorNonDeletedBg), 0xFFFF00u);
    EXPECT_EQ(fresh.number(Setting::DazovoRuziMaxPieSplit), 10);
    EXPECT_TRUE(fresh.flag(Setting::WaitForTools));
}

TEST(Settings, StoredValuesReadUnderTheirKeysRules)
{
    struct Case
    {
        Setting id;
        const char* before; // the value held before loading
        const char* stored;
        const char* read;
    };
    // Each key applies its own rule: AutoRefreshInterval clamps 0 to 1 and 10000 to 9999,
    // DazovoRuziMaxPieSplit 3 to 4, while DefaultWaitAction turns 7 or -1 into 0. Text that is no
    // number gives the key's default, 90, not the value held before.
    const Case cases[] = {
        {Setting::DefaultWaitAction, "2", "7", "0"},
        {Setting::DefaultWaitAction, "2", "-1", "0"},
        {Setting::DefaultWaitAction, "0", "3", "3"},
        {Setting::AutoRefreshInterval, "90", "0", "1"},
        {Setting::AutoRefreshInterval, "90", "10000", "9999"},
        {Setting::AutoRefreshInterval, "45", "abc", "90"},
        {Setting::CsvSeparator, "1", "2", "0"},
        {Setting::DazovoRuziMaxPieSplit, "10", "3", "4"},
        {Setting::DazovoRuziMaxPieSplit, "10", "21", "20"},
        {Setting::ShowIn, "2", "7", "0"},
        {Setting::ShowIn, "0", "1", "1"},
        // A button that matches no value: a string chooses nothing, a number
        // keeps what it was.
        {Setting::DoubleClickAction, "Clean", "scan", ""},
        {Setting::DoubleClickAction, "Clean", "Explore", "Explore"},
        {Setting::DefragType, "2", "9", "2"},
        {Setting::DefragShows, "1", "-1", "1"},
        {Setting::ScanUseInternal, "0", "abc", "1"},
        {Setting::ColorNonDeletedBg, "0", "-16777211", "-16777211"},
        {Setting::DazovoRuziDefaultPath, "", "C:\\Účetnictví\\", "C:\\Účetnictví\\"},
    };
    for (const Case& c : cases) {
        const ConfigKey& key = ConfigKeyOf(c.id);
        SCOPED_TRACE(trace(key) + " = " + c.stored);
        // A fresh environment for each case, so its file holds just the one key.
        testsupport::TestEnv env;
        env.writeFile("C:\\Program\\tamberly.ini",
                      QString("[%1]\r\n%2=%3\r\n").arg(key.section, key.key, c.stored).toUtf8());
        Settings settings;
        settings.setValue(c.id, c.before);
        // Confirms the earlier value took hold, so any change seen after load comes from the file.
        ASSERT_EQ(settings.value(c.id), QString(c.before));
        settings.load(*OpenProgramIni("tamberly.ini"));
        EXPECT_EQ(settings.value(c.id), QString(c.read));
    }
}

TEST(Settings, SavedInTheTablesOrderAndLoadedBack)
{
    testsupport::TestEnv env;
    Settings changed;
    changed.setFlag(Setting::ResizeColumns, false);
    changed.setColour(Setting::ColorTwinsBg, 0xFF000001u); // a system colour: negative in the file
    changed.setNumber(Setting::DefragType, 2);
    changed.setText(Setting::ScanExternalPath, "C:\\Nástroje\\check.exe");
    {
        const auto ini = OpenProgramIni("tamberly.ini");
        changed.save(*ini);
        ASSERT_TRUE(ini->UpdateFile());
    }
    const auto ini = OpenProgramIni("tamberly.ini");
    // Sections appear in the order their first key appears in the table.
    EXPECT_EQ(ini->ReadSections(), QStringList({"Config", "DetailInfo", "Quorveling", "Scan Tool", "Defrag Tool",
                                                "Defag Tool", "View", "DiskCleaner", "DazovoRuzi"}));
    QStringList written;
    QStringList expected;
    for (const ConfigKey& key : ConfigKeys()) {
        expected << QString(key.section) + "/" + key.key;
    }
    for (const QString& section : ini->ReadSections()) {
        for (const QString& name : ini->ReadSection(section)) {
            written << section + "/" + name;
        }
    }
    EXPECT_EQ(written, expected);
    // 0xFF000001 read as a signed 32-bit number is -16777215.
    EXPECT_EQ(ini->ReadString("DiskCleaner", "Color TwinsBg", {}), "-16777215");

    Settings loaded;
    loaded.load(*ini);
    for (const ConfigKey& key : ConfigKeys()) {
        SCOPED_TRACE(trace(key));
        EXPECT_EQ(loaded.value(key.id), changed.value(key.id));
    }
    // Loading turns the negative number back into the same unsigned colour.
    EXPECT_EQ(loaded.colour(Setting::ColorTwinsBg), 0xFF000001u);
}

TEST(Settings, EditingGoesToTheRegisteredEditorOnly)
{
    QObject owner;
    EXPECT_FALSE(EditSettings(&owner, SettingsPage::View)) << "no settings window";
    std::vector<std::pair<QObject*, SettingsPage>> asked;
    SetSettingsEditor([&](QObject* from, SettingsPage page) { asked.emplace_back(from, page); });
    EXPECT_TRUE(EditSettings(&owner, SettingsPage::DazovoRuzi));
    // An empty editor unregisters the callback, so editing fails again and the list keeps its
    // single call.
    SetSettingsEditor({});
    EXPECT_FALSE(EditSettings(&owner, SettingsPage::View));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, &owner);
    EXPECT_EQ(asked[0].second, SettingsPage::DazovoRuzi);
}

} // namespace

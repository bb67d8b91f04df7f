/*
 * Checks the disk-tool helpers against the sandbox registry that TestEnv provides. These are the
 * boot-check entries kept in the BootExecute value, the auto-fix bit kept in a binary Settings
 * value, and the mapping of a shutdown action and a force flag to exit flags. The fixtures read
 * values back with platform::regReadValue, so each test sees exactly what a helper stored,
 * including its type.
 */
#include "ui/main/DiskToolServices.h"

#include "platform/Registry.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using platform::RegRoot;
using platform::RegValue;

TEST(BootCheck, EntriesForAllOrChosenDrives)
{
    EXPECT_EQ(BootCheckEntries({}), QStringList());
    EXPECT_EQ(BootCheckEntries({"*"}), QStringList({"autocheck autochk /P *"}));
    EXPECT_EQ(BootCheckEntries({"*", "C:"}), QStringList({"autocheck autochk /P *"}));
    EXPECT_EQ(BootCheckEntries({"C:", "D:"}),
              QStringList({"autocheck autochk /P \\??\\C:", "autocheck autochk /P \\??\\D:"}));
}

class BootCheckStore : public ::testing::Test
{
protected:
    // The sandbox starts with this value present, which the later tests rely on when they
    // dereference the result.
    std::optional<RegValue> bootExecute() const
    {
        return platform::regReadValue(RegRoot::LocalMachine, SessionManagerKey, "BootExecute");
    }

    testsupport::TestEnv env;
};

TEST_F(BootCheckStore, KeepsTheEntriesThereAndAddsOursOnce)
{
    ASSERT_TRUE(platform::regWriteValue(RegRoot::LocalMachine, SessionManagerKey, "BootExecute",
                                        RegValue::multiString({"autocheck autochk *", "other tool"})));
    ASSERT_TRUE(WriteBootCheck({"C:", "D:"}));
    // Writing C:,D: and then D:,E: adds D: only once, after the entries already there and in the
    // order first written.
    ASSERT_TRUE(WriteBootCheck({"D:", "E:"}));
    const auto value = bootExecute();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, platform::RegMultiSz);
    EXPECT_EQ(value->multi, QStringList({"autocheck autochk *", "other tool", "autocheck autochk /P \\??\\C:",
                                         "autocheck autochk /P \\??\\D:", "autocheck autochk /P \\??\\E:"}));
}

TEST_F(BootCheckStore, TheSystemsDefaultEntryStaysBesideAllDrives)
{
    ASSERT_TRUE(bootExecute());
    ASSERT_TRUE(WriteBootCheck({"*"}));
    // The system's own "autocheck autochk *" does not count as one of ours, so it stays in front
    // of the new all-drives entry.
    EXPECT_EQ(bootExecute()->multi, QStringList({"autocheck autochk *", "autocheck autochk /P *"}));
}

TEST_F(BootCheckStore, AnAbsentValueOrOneOfAnotherTypeGetsOnlyOurEntries)
{
    // When the value is deleted, or replaced by a plain string, the result is a multi-string that
    // holds only our entries.
    ASSERT_TRUE(platform::regDeleteValue(RegRoot::LocalMachine, SessionManagerKey, "BootExecute"));
    ASSERT_TRUE(WriteBootCheck({"C:"}));
    EXPECT_EQ(bootExecute()->multi, QStringList({"autocheck autochk /P \\??\\C:"}));
    ASSERT_TRUE(platform::regWriteValue(RegRoot::LocalMachine, SessionManagerKey, "BootExecute",
                                        RegValue::string("autocheck autochk *")));
    ASSERT_TRUE(WriteBootCheck({"D:"}));
    EXPECT_EQ(bootExecute()->type, platform::RegMultiSz);
    EXPECT_EQ(bootExecute()->multi, QStringList({"autocheck autochk /P \\??\\D:"}));
}

TEST_F(BootCheckStore, NothingIsWrittenWithoutDrivesOrWithoutTheKey)
{
    // Each refusal below leaves the value unchanged: an empty list, a read-only machine hive set
    // through the host value, and a deleted key, which is not recreated.
    const QStringList before = bootExecute()->multi;
    EXPECT_FALSE(WriteBootCheck({}));
    EXPECT_EQ(bootExecute()->multi, before);
    env.setHostValue("Host", "RegistryMachineReadOnly", "1");
    EXPECT_FALSE(WriteBootCheck({"C:"}));
    EXPECT_EQ(bootExecute()->multi, before);
    env.setHostValue("Host", "RegistryMachineReadOnly", "0");
    ASSERT_TRUE(platform::regDeleteKey(RegRoot::LocalMachine, SessionManagerKey));
    EXPECT_FALSE(WriteBootCheck({"C:"}));
    EXPECT_FALSE(platform::regKeyExists(RegRoot::LocalMachine, SessionManagerKey));
}

class AutoFixStore : public ::testing::Test
{
protected:
    std::optional<RegValue> settings() const
    {
        return platform::regReadValue(RegRoot::CurrentUser, CheckDriveKey, "Settings");
    }

    testsupport::TestEnv env;
};

TEST_F(AutoFixStore, SwitchesBitZeroOfTheSecondByteOnly)
{
    // The key must exist for a write to succeed; the missing-key case has its own test.
    ASSERT_TRUE(platform::regCreateKey(RegRoot::CurrentUser, CheckDriveKey));
    struct Case
    {
        const char* name;
        std::optional<QByteArray> before;
        bool autoFix;
        QByteArray after;
    };
    // Only bit 0 of byte 1 changes: 0x03 becomes 0x02 when fixing is turned on and 0x03 again when
    // it is turned off. The other bytes pass through, and a missing value starts as four zero
    // bytes.
    const Case cases[] = {
        {"fixing on clears the bit", QByteArray("\x11\x03\x22\xFF", 4), true, QByteArray("\x11\x02\x22\xFF", 4)},
        {"fixing off sets the bit", QByteArray("\x11\x02\x22\xFF", 4), false, QByteArray("\x11\x03\x22\xFF", 4)},
        {"fixing on keeps a clear bit", QByteArray("\x00\xFE\x00\x80", 4), true, QByteArray("\x00\xFE\x00\x80", 4)},
        {"a missing value reads as zeros (on)", std::nullopt, true, QByteArray(4, '\0')},
        {"a missing value reads as zeros (off)", std::nullopt, false, QByteArray("\x00\x01\x00\x00", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no value, then writes its before bytes when it has any.
        platform::regDeleteValue(RegRoot::CurrentUser, CheckDriveKey, "Settings");
        if (c.before) {
            ASSERT_TRUE(
                platform::regWriteValue(RegRoot::CurrentUser, CheckDriveKey, "Settings", RegValue::bytes(*c.before)));
        }
        EXPECT_TRUE(WriteScanDiskAutoFix(c.autoFix));
        ASSERT_TRUE(settings());
        EXPECT_EQ(settings()->type, platform::RegBinary);
        // Compared as hex so that a failure prints readable bytes.
        EXPECT_EQ(settings()->binary.toHex().toStdString(), c.after.toHex().toStdString());
    }
}

TEST_F(AutoFixStore, RefusesAMissingKeyAWrongTypeOrLength)
{
    // With no key the call fails, and it does not create the key.
    EXPECT_FALSE(WriteScanDiskAutoFix(true));
    EXPECT_FALSE(platform::regKeyExists(RegRoot::CurrentUser, CheckDriveKey));

    ASSERT_TRUE(platform::regCreateKey(RegRoot::CurrentUser, CheckDriveKey));
    // A number, five bytes, two bytes and a string are all refused, and each is left with the same
    // type and content.
    const RegValue wrong[] = {RegValue::number(0x0300), RegValue::bytes(QByteArray("\x00\x03\x00\x00\x00", 5)),
                              RegValue::bytes(QByteArray("\x00\x03", 2)), RegValue::string("0300")};
    for (const RegValue& value : wrong) {
        ASSERT_TRUE(platform::regWriteValue(RegRoot::CurrentUser, CheckDriveKey, "Settings", value));
        EXPECT_FALSE(WriteScanDiskAutoFix(true));
        ASSERT_TRUE(settings());
        EXPECT_EQ(settings()->type, value.type);
        EXPECT_EQ(settings()->binary, value.binary);
        EXPECT_EQ(settings()->dword, value.dword);
    }
}

TEST(ShutdownFlags, ByActionAndForce)
{
    // Actions 1 to 3 give 0 to 2, and force adds 4, so action 3 with force gives 6; actions 0, 4
    // and -1 give no flags.
    EXPECT_EQ(ShutdownExitFlags(0, false), std::nullopt);
    EXPECT_EQ(ShutdownExitFlags(0, true), std::nullopt);
    EXPECT_EQ(ShutdownExitFlags(4, false), std::nullopt);
    EXPECT_EQ(ShutdownExitFlags(-1, false), std::nullopt);
    EXPECT_EQ(ShutdownExitFlags(1, false), 0u);
    EXPECT_EQ(ShutdownExitFlags(2, false), 1u);
    EXPECT_EQ(ShutdownExitFlags(3, false), 2u);
    EXPECT_EQ(ShutdownExitFlags(1, true), 4u);
    EXPECT_EQ(ShutdownExitFlags(2, true), 5u);
    EXPECT_EQ(ShutdownExitFlags(3, true), 6u);
}

} // namespace

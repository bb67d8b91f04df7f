/*
 * Exercises the emulated registry, which lives in a registry.ini text store under the test
 * environment's prefix and holds one section per key with typed name=type:data lines. The fixture
 * builds a fresh TestEnv for each test, so no store exists at the start. The first registry call
 * creates the store and seeds it with default keys. Tests call the reg* functions and check both
 * their results and the raw file read back through storeText. Error codes are read with lastError
 * directly after the call that failed. HandEditedStoreIsRead writes the file before any registry
 * call, so that store gets no defaults.
 */
#include "platform/Registry.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Written without a leading backslash, while kSessionManager has one and kShellFolders ends with
// one, so the checks also show that leading and trailing separators are ignored.
const QString kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const QString kSessionManager = "\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const QString kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\";

class RegistryTest : public ::testing::Test
{
protected:
    // Returns the whole store as text, or an empty string when the file can't be opened.
    QString storeText() const
    {
        QFile file(env.prefix() + "/registry.ini");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Replaces the store with the given bytes. ASSERT_TRUE in a void helper returns only from the
    // helper, though gtest still records the failure for the test.
    void writeStore(const QByteArray& text) const
    {
        QFile file(env.prefix() + "/registry.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Made anew for each test, so every test has its own prefix and starts with no store.
    testsupport::TestEnv env;
};

TEST_F(RegistryTest, NewStoreHasTheDefaultKeys)
{
    // The first lookup creates the store with its default keys.
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, kRun));
    // Upper-case SOFTWARE and a leading backslash still find the Run key, so key lookup ignores
    // case and the leading separator.
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
    EXPECT_TRUE(regKeyExists(RegRoot::LocalMachine, kSessionManager));
    const std::optional<RegValue> boot = regReadValue(RegRoot::LocalMachine, kSessionManager, "BootExecute");
    ASSERT_TRUE(boot.has_value());
    EXPECT_EQ(boot->type, RegMultiSz);
    EXPECT_EQ(boot->multi, QStringList{"autocheck autochk *"});
    // Run is seeded as an empty key, with no values.
    EXPECT_TRUE(regValueNames(RegRoot::CurrentUser, kRun).isEmpty());

    // The store is written on first use, one section per key.
    const QString text = storeText();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]"))
        << text.toStdString();
    // A multi-string is stored as a bracketed list of quoted strings.
    EXPECT_TRUE(text.contains("BootExecute=multi:[\"autocheck autochk *\"]")) << text.toStdString();

    EXPECT_FALSE(
        regKeyExists(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Check Drive"));
    // A missing key reports ErrorFileNotFound, the same code that a missing value gives in the
    // next test.
    EXPECT_EQ(lastError(), ErrorFileNotFound);
}

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile)
{
    const QString key = "Software\\Quorvelle Test";
    // Writes succeed only into an existing key, as KeysExistAsTheirSectionsDo shows, so the key is
    // created first.
    ASSERT_TRUE(regCreateKey(RegRoot::CurrentUser, key));

    struct Case
    {
        QString name;
        RegValue value;
        QString stored; // the line in registry.ini; empty: not checked
    };
    // No factory makes an expandable string, so a plain string is retyped, and it is stored with
    // the expand: tag.
    RegValue expand = RegValue::string("%SystemRoot%\\system32\\x.exe");
    expand.type = RegExpandSz;
    RegValue none;
    // A default RegValue with only bytes set is stored under the none: tag, e.g. the bytes 1 and 2
    // as 01,02.
    none.binary = QByteArray("\x01\x02", 2);
    // Each case pairs a value with the exact store line expected. Blanks shows that leading or
    // trailing spaces get the text quoted, Czech that ; = and , stay bare, and Max that a dword is
    // written unsigned in decimal. Cases with an empty stored line are checked only by reading
    // them back.
    const Case cases[] = {
        {"Quorvelle", RegValue::string("C:\\Program Files\\Q\\q.exe /m /i"),
         "Quorvelle=sz:C:\\Program Files\\Q\\q.exe /m /i"},
        {"Empty", RegValue::string(""), "Empty=sz:"},
        {"Blanks", RegValue::string("  padded  "), "Blanks=sz:\"  padded  \""},
        {"Quoted", RegValue::string("\"x\""), ""},
        {"Lines", RegValue::string("one\r\ntwo\tthree"), ""},
        {"Czech", RegValue::string("Příliš žluťoučký kůň; a=b, c"), "Czech=sz:Příliš žluťoučký kůň; a=b, c"},
        {"Path", expand, "Path=expand:%SystemRoot%\\system32\\x.exe"},
        {"BootExecute", RegValue::multiString({"autocheck autochk /P \\??\\C:", "", "a,b;c", "\"q\"", "x\ny", " lead"}),
         ""},
        {"NoStrings", RegValue::multiString({}), "NoStrings=multi:[]"},
        {"Count", RegValue::number(12), "Count=dword:12"},
        {"Max", RegValue::number(0xFFFFFFFFu), "Max=dword:4294967295"},
        {"Settings", RegValue::bytes(QByteArray("\x03\x00\x00\x00", 4)), "Settings=hex:03,00,00,00"},
        {"NoBytes", RegValue::bytes({}), "NoBytes=hex:"},
        {"High", RegValue::bytes(QByteArray("\xff\x80", 2)), "High=hex:ff,80"},
        {"Untyped", none, "Untyped=none:01,02"},
    };
    for (const Case& t : cases) {
        ASSERT_TRUE(regWriteValue(RegRoot::CurrentUser, key, t.name, t.value)) << t.name.toStdString();
    }
    const QString text = storeText();
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name.toStdString());
        if (!t.stored.isEmpty()) {
            // The appended \r\n makes the check match a whole line with CRLF endings, so a stored
            // line that merely starts with the expected text doesn't pass.
            EXPECT_TRUE(text.contains(t.stored + "\r\n")) << text.toStdString();
        }
        // Key and value name are passed in different case than they were written, so both lookups
        // must ignore case.
        const std::optional<RegValue> read = regReadValue(RegRoot::CurrentUser, key.toUpper(), t.name.toLower());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->type, t.value.type);
        EXPECT_EQ(read->text, t.value.text);
        EXPECT_EQ(read->multi, t.value.multi);
        EXPECT_EQ(read->binary, t.value.binary);
        EXPECT_EQ(read->dword, t.value.dword);
    }

    // Overwriting changes the type as well; deleting removes the value only.
    ASSERT_TRUE(regWriteValue(RegRoot::CurrentUser, key, "Count", RegValue::string("twelve")));
    EXPECT_EQ(regReadValue(RegRoot::CurrentUser, key, "Count")->type, RegSz);
    ASSERT_TRUE(regDeleteValue(RegRoot::CurrentUser, key, "Count"));
    EXPECT_FALSE(regReadValue(RegRoot::CurrentUser, key, "Count").has_value());
    EXPECT_FALSE(regDeleteValue(RegRoot::CurrentUser, key, "Count"));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    // The key outlives its last value.
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, key));
}

TEST_F(RegistryTest, ValueNamesSurviveTheIniLine)
{
    // Names that clash with ini syntax: empty, '@', '=', padding spaces, a leading ';' or '[',
    // '%', and non-ASCII text.
    const QStringList names = {"", "@", "a=b", " spaced ", ";comment", "[section]", "100%", "Jméno"};
    for (const QString& name : names) {
        ASSERT_TRUE(regWriteValue(RegRoot::CurrentUser, kRun, name, RegValue::string("v:" + name)));
    }
    // Names come back unchanged and in the order they were written.
    EXPECT_EQ(regValueNames(RegRoot::CurrentUser, kRun), names);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<RegValue> read = regReadValue(RegRoot::CurrentUser, kRun, name);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, "v:" + name);
    }
    // This line has the text 'v:', which is the value of the empty name (the '@' name holds
    // 'v:@'), so the empty name is spelled '@' in the store and the literal '@' must be written in
    // some other form.
    EXPECT_TRUE(storeText().contains("@=sz:v:\r\n"));
}

TEST_F(RegistryTest, KeysExistAsTheirSectionsDo)
{
    const QString key = "Software\\Quorvelle\\Sub\\Leaf";
    // A key without a section of its own gets no values; the write fails instead of creating the
    // key.
    EXPECT_FALSE(regWriteValue(RegRoot::CurrentUser, key, "x", RegValue::number(1)));
    EXPECT_EQ(lastError(), ErrorFileNotFound);

    // Leading and trailing backslashes are dropped, so this creates the same key as key.
    ASSERT_TRUE(regCreateKey(RegRoot::CurrentUser, "\\" + key + "\\"));
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, "SOFTWARE\\quorvelle\\sub\\leaf"));
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, "Software\\Quorvelle")); // a parent exists with its child
    EXPECT_FALSE(regKeyExists(RegRoot::LocalMachine, key));                 // roots are separate
    // A prefix of a component is no parent: Su does not match Sub.
    EXPECT_FALSE(regKeyExists(RegRoot::CurrentUser, "Software\\Quorvelle\\Su"));
    EXPECT_TRUE(storeText().contains("[HKEY_CURRENT_USER\\Software\\Quorvelle\\Sub\\Leaf]"));

    // A key with subkeys is not deleted; a leaf is, with its values.
    ASSERT_TRUE(regWriteValue(RegRoot::CurrentUser, key, "x", RegValue::number(1)));
    EXPECT_FALSE(regDeleteKey(RegRoot::CurrentUser, "Software\\Quorvelle"));
    // The parent still has Sub below it, so deleting it is refused with ErrorAccessDenied.
    EXPECT_EQ(lastError(), ErrorAccessDenied);
    ASSERT_TRUE(regDeleteKey(RegRoot::CurrentUser, key));
    EXPECT_FALSE(regKeyExists(RegRoot::CurrentUser, key));
    // Once the only section below it is gone, the parent is gone as well, since a parent exists
    // only through its descendants.
    EXPECT_FALSE(regKeyExists(RegRoot::CurrentUser, "Software\\Quorvelle"));
    ASSERT_TRUE(regCreateKey(RegRoot::CurrentUser, key));
    // Recreating a deleted key brings back none of its old values.
    EXPECT_TRUE(regValueNames(RegRoot::CurrentUser, key).isEmpty());

    // A name the store cannot hold is refused, not mangled.
    EXPECT_FALSE(regCreateKey(RegRoot::CurrentUser, "Software\\a]b"));
    // ']' would end the section header, so the name is refused with ErrorInvalidParameter.
    EXPECT_EQ(lastError(), ErrorInvalidParameter);
}

TEST_F(RegistryTest, MachineKeysCanBeReadOnly)
{
    EXPECT_TRUE(regCanWrite(RegRoot::LocalMachine, kSessionManager));
    // From here on, LocalMachine and ClassesRoot keys are read-only while CurrentUser stays
    // writable.
    env.setHostValue("Host", "RegistryMachineReadOnly", "1");
    EXPECT_FALSE(regCanWrite(RegRoot::LocalMachine, kSessionManager));
    EXPECT_FALSE(regCanWrite(RegRoot::ClassesRoot, "CLSID"));
    EXPECT_TRUE(regCanWrite(RegRoot::CurrentUser, kRun));
    EXPECT_FALSE(regWriteValue(RegRoot::LocalMachine, kSessionManager, "BootExecute", RegValue::multiString({"x"})));
    EXPECT_EQ(lastError(), ErrorAccessDenied);
    // The refused write left the seeded value as it was.
    EXPECT_EQ(regReadValue(RegRoot::LocalMachine, kSessionManager, "BootExecute")->multi,
              QStringList{"autocheck autochk *"});
    EXPECT_TRUE(regWriteValue(RegRoot::CurrentUser, kRun, "Quorvelle", RegValue::string("x")));
}

TEST_F(RegistryTest, ShellFoldersComeFromHostIni)
{
    struct Case
    {
        QString name;
        QString path; // empty: no value
    };
    // The expected values are Windows paths that the test environment's host settings map to
    // folders.
    const Case cases[] = {
        {"History", "C:\\Users\\test\\History"},
        {"cache", "C:\\Users\\test\\Temporary Internet Files"},
        {"Cookies", "C:\\Users\\test\\Cookies"},
        {"AppData", "C:\\Users\\test\\AppData\\Roaming"},
        {"Local AppData", "C:\\Users\\test\\AppData\\Local"},
        {"Personal", "C:\\Users\\test\\Documents"},
        {"Recent", "C:\\Users\\test\\Recent"},
        {"Desktop", ""}, // host.ini names no such folder
        {"Temp", ""},    // not a shell folder
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name.toStdString());
        const std::optional<RegValue> value = regReadValue(RegRoot::CurrentUser, kShellFolders, t.name);
        // Presence must match: an unexpected value fails just as a missing one does.
        ASSERT_EQ(value.has_value(), !t.path.isEmpty());
        if (value) {
            EXPECT_EQ(value->type, RegSz);
            EXPECT_EQ(value->text, t.path);
        }
    }
    EXPECT_TRUE(regKeyExists(RegRoot::CurrentUser, kShellFolders));
    EXPECT_TRUE(regValueNames(RegRoot::CurrentUser, kShellFolders).contains("Local AppData"));
    // The key is built from host settings, so it can be read but not written.
    EXPECT_FALSE(regWriteValue(RegRoot::CurrentUser, kShellFolders, "History", RegValue::string("C:\\x")));

    // A folder outside every drive has no Windows path, so no value.
    env.setHostValue("Folders", "History", env.root() + "/elsewhere");
    EXPECT_FALSE(regReadValue(RegRoot::CurrentUser, kShellFolders, "History").has_value());
}

TEST_F(RegistryTest, HandEditedStoreIsRead)
{
    // Written before any registry call, so this file is the whole store and no defaults are added.
    writeStore("[HKEY_CURRENT_USER\\Software\\Edited]\r\n"
               "Plain=just text\r\n"
               "Hex=dword:0x1F\r\n"
               "Broken=dword:twelve\r\n"
               "BadList=multi:[1,2]\r\n"
               "Quoted=sz:\"a\\nb\"\r\n");
    const QString key = "Software\\Edited";
    // A line without a type tag reads as a string.
    EXPECT_EQ(regReadValue(RegRoot::CurrentUser, key, "Plain")->text, "just text");
    // dword data also accepts 0x hexadecimal.
    EXPECT_EQ(regReadValue(RegRoot::CurrentUser, key, "Hex")->dword, 0x1Fu);
    // Quoted sz text has its escapes decoded: the stored backslash-n becomes a newline.
    EXPECT_EQ(regReadValue(RegRoot::CurrentUser, key, "Quoted")->text, "a\nb");
    // Data that doesn't parse for its type gives no value at all rather than a default; the multi
    // list wants quoted strings, so [1,2] fails.
    EXPECT_FALSE(regReadValue(RegRoot::CurrentUser, key, "Broken").has_value());
    EXPECT_FALSE(regReadValue(RegRoot::CurrentUser, key, "BadList").has_value());
    // An existing store gets no defaults added.
    EXPECT_FALSE(regKeyExists(RegRoot::CurrentUser, kRun));
}

} // namespace

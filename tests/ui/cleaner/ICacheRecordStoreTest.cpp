// The Internet-cache window's record store: its two files, round trips,
// deletion from the index, the folder it falls back to, and its cleanup.

#include "ui/cleaner/ICacheRecordStore.h"

#include "platform/Files.h"
#include "tests/support/TestEnv.h"

#include <QtEndian>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QString kProgram = QStringLiteral("C:\\Program\\");
const QString kTemp = QStringLiteral("C:\\Temp\\");

TCacheRecord record(int n)
{
    TCacheRecord rec;
    rec.Kind = quint8(n % 3);
    rec.Url = QStringLiteral("http://example.com/%1.html").arg(n);
    rec.Address = QStringLiteral("example.com/%1.html").arg(n);
    rec.Size = 1000 + n;
    rec.Date = 45000.25 + n;
    rec.LocalFile = QStringLiteral("C:\\Cache\\%1.html").arg(n);
    rec.Extension = QStringLiteral("html");
    rec.User = QStringLiteral("user%1@").arg(n);
    return rec;
}

void expectSame(const TCacheRecord& a, const TCacheRecord& b)
{
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Url, b.Url);
    EXPECT_EQ(a.Address, b.Address);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.LocalFile, b.LocalFile);
    EXPECT_EQ(a.Extension, b.Extension);
    EXPECT_EQ(a.User, b.User);
}

class RecordStoreTest : public ::testing::Test
{
protected:
    QByteArray programFile(const QString& name) const { return env.readFile(kProgram + name); }

    testsupport::TestEnv env;
    ICacheRecordStore store;
};

TEST_F(RecordStoreTest, RecordsComeBackWithAllEightFields)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QString ascii65535(65535, QLatin1Char('a'));
    // 65534 ASCII bytes and a two-byte letter: 65536 bytes, one too many for
    // the length field. The letter is dropped whole, never split.
    const QString over = QString(65534, QLatin1Char('b')) + QStringLiteral("ř");
    const QString czechNearLimit = QString(32767, QChar(0x0159)) + QStringLiteral("x"); // 65535 bytes exactly

    std::vector<TCacheRecord> records;
    TCacheRecord rec = record(1);
    rec.Url = QStringLiteral("Cookie:jana@www.přiklad.cz/");
    rec.Address = czech;
    rec.User = QStringLiteral("jana@");
    records.push_back(rec);
    rec = record(2);
    rec.Kind = ceError;
    rec.Url.clear();
    rec.Address.clear();
    rec.Size = 0;
    rec.Date = 0;
    rec.LocalFile.clear();
    rec.Extension.clear();
    rec.User.clear();
    records.push_back(rec);
    rec = record(3);
    rec.Size = 0x7FFFFFFFFFFFFFFFLL;
    rec.Date = -1.0;
    rec.Address = ascii65535;
    rec.LocalFile = czechNearLimit;
    records.push_back(rec);
    rec = record(4);
    rec.Kind = 254;
    rec.Extension = czech;
    records.push_back(rec);

    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    for (const TCacheRecord& r : records) {
        ASSERT_TRUE(store.AppendOneRecord(r));
    }
    TCacheRecord cut = record(5);
    cut.Url = over;
    ASSERT_TRUE(store.AppendOneRecord(cut));
    ASSERT_EQ(store.Count(), 5);

    // Read back in another order than written: every read finds its record by the index.
    for (int r : {3, 1, 4, 2}) {
        SCOPED_TRACE(r);
        TCacheRecord back;
        back.User = QStringLiteral("stale");
        ASSERT_TRUE(store.ReadOneRecord(r, back));
        expectSame(back, records[size_t(r - 1)]);
    }
    TCacheRecord back;
    ASSERT_TRUE(store.ReadOneRecord(5, back));
    EXPECT_EQ(back.Url, QString(65534, QLatin1Char('b')));
    EXPECT_EQ(back.Address, cut.Address);
    EXPECT_EQ(back.User, cut.User);

    for (int outside : {0, -1, 6}) {
        EXPECT_FALSE(store.ReadOneRecord(outside, back)) << outside;
    }
}

TEST_F(RecordStoreTest, FilesHoldTheDocumentedLayout)
{
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    EXPECT_EQ(store.StoreFolder, kProgram);
    EXPECT_EQ(programFile("mossbrini.tmp"), QByteArray(8, '\0'));
    EXPECT_EQ(programFile("mossbrind.tmp"), QByteArray());

    TCacheRecord rec;
    rec.Kind = ceCookie;
    rec.Url = QStringLiteral("ab");
    rec.Size = 5;
    rec.Date = 1.5;
    rec.User = QStringLiteral("č");
    ASSERT_TRUE(store.AppendOneRecord(rec));
    ASSERT_TRUE(store.AppendOneRecord(rec));

    const QByteArray one = QByteArray::fromHex("01" // kind
                                               "0200"
                                               "6162" // Url "ab"
                                               "0000" // Address
                                               "0500000000000000"
                                               "000000000000f83f" // 1.5
                                               "0000"
                                               "0000" // LocalFile, Extension
                                               "0200"
                                               "c48d"); // User "č"
    EXPECT_EQ(programFile("mossbrind.tmp"), one + one);
    QByteArray index = QByteArray::fromHex("02000000"
                                           "00000000");
    index += QByteArray::fromHex("1f000000"); // 31, where record 2 starts
    index += QByteArray::fromHex("3e000000"); // 62, the end of the data
    EXPECT_EQ(programFile("mossbrini.tmp"), index);

    // Both appended at once: the same files.
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    ASSERT_TRUE(store.AppendRecords({rec, rec}));
    EXPECT_EQ(programFile("mossbrind.tmp"), one + one);
    EXPECT_EQ(programFile("mossbrini.tmp"), index);
}

TEST_F(RecordStoreTest, DeletingRecordsShiftsTheIndexAndLeavesTheData)
{
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(store.AppendOneRecord(record(n)));
    }
    const QByteArray data = programFile("mossbrind.tmp");

    ASSERT_TRUE(store.DeleteRecord(3, 3));
    EXPECT_EQ(store.Count(), 7);
    EXPECT_EQ(programFile("mossbrind.tmp"), data);
    const int expected[] = {1, 2, 6, 7, 8, 9, 10};
    for (int r = 1; r <= 7; ++r) {
        TCacheRecord back;
        ASSERT_TRUE(store.ReadOneRecord(r, back));
        expectSame(back, record(expected[r - 1]));
    }
    EXPECT_EQ(qFromLittleEndian<qint32>(programFile("mossbrini.tmp").constData()), 7);

    // Several runs in one pass, numbered as before it; runs that do not fit
    // the store change nothing.
    const QList<QList<ICacheRecordStore::RecordRun>> refused = {
        {{0, 1}}, {{7, 2}}, {{2, 2}, {3, 1}}, {{4, 1}, {2, 1}}, {{1, 0}}};
    for (const auto& runs : refused) {
        EXPECT_FALSE(store.DeleteRecords(runs));
        EXPECT_EQ(store.Count(), 7);
    }
    ASSERT_TRUE(store.DeleteRecords({{1, 1}, {4, 2}, {7, 1}}));
    ASSERT_EQ(store.Count(), 3);
    const int left[] = {2, 6, 9};
    for (int r = 1; r <= 3; ++r) {
        TCacheRecord back;
        ASSERT_TRUE(store.ReadOneRecord(r, back));
        EXPECT_EQ(back.Url, record(left[r - 1]).Url);
    }

    // An append after a deletion goes after the data and spoils no record.
    ASSERT_TRUE(store.AppendOneRecord(record(11)));
    for (int r = 1; r <= 4; ++r) {
        TCacheRecord back;
        ASSERT_TRUE(store.ReadOneRecord(r, back));
        EXPECT_EQ(back.Url, record(r == 4 ? 11 : left[r - 1]).Url);
    }
}

// Where the program folder does not take the files, they go to a folder of
// the temporary folder that only the user may enter. Nothing under the
// store's names is ever opened: a folder there, or a link planted there to
// another file, makes that place fail and the link's target keeps its bytes.
TEST_F(RecordStoreTest, FallsBackToAPrivateFolderAndLeavesNoHalfStore)
{
    struct Case
    {
        const char* blocker; // in the program folder
        bool link;           // a link to a victim file instead of a folder
        QString temp;        // the temporary folder given
        bool created;
    };
    const Case cases[] = {
        {"mossbrind.tmp", false, kTemp, true},
        {"mossbrini.tmp", false, kTemp, true},
        {"mossbrind.tmp", true, kTemp, true},
        {"mossbrini.tmp", true, kTemp, true},
        {"mossbrini.tmp", false, "C:\\Missing\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        SCOPED_TRACE(c.link ? "a link" : "a folder");
        testsupport::TestEnv sandbox;
        sandbox.writeFile("C:\\Victim\\bashrc", "precious");
        const QString victim = sandbox.hostPath("C:\\Victim\\bashrc");
        if (c.link) {
            for (const QString& folder : {kProgram, kTemp}) {
                for (const char* name : {"mossbrind.tmp", "mossbrini.tmp"}) {
                    ASSERT_TRUE(QFile::link(victim, sandbox.hostPath(folder + name)));
                }
            }
        } else {
            sandbox.makeFolder(kProgram + c.blocker);
        }
        ICacheRecordStore s;
        EXPECT_EQ(s.CreateDataIndex(kProgram, c.temp), c.created);
        const QString other = c.blocker == QStringLiteral("mossbrind.tmp") ? "mossbrini.tmp" : "mossbrind.tmp";
        if (!c.link) {
            EXPECT_FALSE(platform::fileExists(kProgram + other)) << "a half store stays in the program folder";
        }
        if (!c.created) {
            EXPECT_TRUE(s.StoreFolder.isEmpty());
            EXPECT_FALSE(s.AppendOneRecord(record(1)));
            continue;
        }
        EXPECT_TRUE(s.StoreFolder.startsWith(kTemp + "quorvelle-")) << s.StoreFolder.toStdString();
        EXPECT_EQ(QFileInfo(sandbox.hostPath(s.StoreFolder)).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ExeUser);
        ASSERT_TRUE(s.AppendOneRecord(record(1)));
        EXPECT_TRUE(platform::fileExists(s.StoreFolder + "mossbrini.tmp"));
        EXPECT_TRUE(platform::fileExists(s.StoreFolder + "mossbrind.tmp"));
        const QString folder = s.StoreFolder;
        s.CloseDataIndex();
        EXPECT_FALSE(platform::directoryExists(folder)) << "the private folder goes with the store";
        EXPECT_EQ(sandbox.readFile("C:\\Victim\\bashrc"), "precious");
    }
}

TEST_F(RecordStoreTest, ClosingDeletesBothFilesAndOnlyThose)
{
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    ASSERT_TRUE(store.AppendOneRecord(record(1)));
    env.writeFile(kProgram + "other.tmp", "keep");
    store.CloseDataIndex();
    EXPECT_FALSE(platform::fileExists(kProgram + "mossbrini.tmp"));
    EXPECT_FALSE(platform::fileExists(kProgram + "mossbrind.tmp"));
    EXPECT_TRUE(platform::fileExists(kProgram + "other.tmp"));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.StoreFolder.isEmpty());

    // Without a store, closing deletes nothing, not even files of those
    // names in the current folder.
    env.writeFile(kTemp + "mossbrini.tmp", "x");
    ASSERT_TRUE(platform::setCurrentDirectory(kTemp));
    store.CloseDataIndex();
    EXPECT_TRUE(platform::fileExists(kTemp + "mossbrini.tmp"));

    // A new store replaces an open one and removes its files, even when it
    // is made in another folder.
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    env.makeFolder(kProgram + "blocked");
    ASSERT_TRUE(platform::deleteFile(kTemp + "mossbrini.tmp"));
    ASSERT_TRUE(store.CreateDataIndex(kProgram + "blocked\\missing\\", kTemp));
    EXPECT_TRUE(store.StoreFolder.startsWith(kTemp + "quorvelle-"));
    EXPECT_FALSE(platform::fileExists(kProgram + "mossbrini.tmp"));
    EXPECT_FALSE(platform::fileExists(kProgram + "mossbrind.tmp"));
}

TEST_F(RecordStoreTest, AFailedWriteIsReportedAndNotCounted)
{
    ASSERT_TRUE(store.CreateDataIndex(kProgram, kTemp));
    ASSERT_TRUE(store.AppendOneRecord(record(1)));
    // The data file gone from under the store: the next write fails.
    store.DataFile.close();
    EXPECT_FALSE(store.AppendOneRecord(record(2)));
    EXPECT_EQ(store.Count(), 1);
}

} // namespace

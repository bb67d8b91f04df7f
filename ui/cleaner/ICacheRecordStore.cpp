#include "ui/cleaner/ICacheRecordStore.h"

#include "core/Tools.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QtEndian>

#include <cstring>
#include <limits>
#include <vector>

const QString ICacheRecordStore::IndexFileName = QStringLiteral("mossbrini.tmp");
const QString ICacheRecordStore::DataFileName = QStringLiteral("mossbrind.tmp");

namespace {

// The index keeps offsets as signed 32-bit numbers: the data may not grow past them.
constexpr qint64 kMaxDataSize = std::numeric_limits<qint32>::max();

template <typename T>
void writeLittle(platform::UntypedFile& file, T value)
{
    const T little = qToLittleEndian(value);
    if (file.write(&little, sizeof little) != qint64(sizeof little)) {
        throw EInOutError("cannot write to the record store");
    }
}

template <typename T>
T readLittle(platform::UntypedFile& file)
{
    T little{};
    if (file.read(&little, sizeof little) != qint64(sizeof little)) {
        throw EInOutError("cannot read from the record store");
    }
    return qFromLittleEndian(little);
}

quint64 doubleBits(double value)
{
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double bitsDouble(quint64 bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

ICacheRecordStore::~ICacheRecordStore()
{
    CloseDataIndex();
}

bool ICacheRecordStore::CreateDataIndex(const QString& programFolder, const QString& tempFolder)
{
    if (!StoreFolder.isEmpty() || DataFile.isOpen() || IndexFile.isOpen()) {
        CloseDataIndex();
    }
    if (createIn(programFolder)) {
        return true;
    }
    // Others may write in the temporary folder: the files go to a folder
    // there that only this user can enter.
    const QString privateFolder =
        tempFolder.isEmpty() ? QString() : platform::createPrivateFolder(tempFolder, QStringLiteral("quorvelle"));
    if (!privateFolder.isEmpty()) {
        if (createIn(privateFolder)) {
            m_privateFolder = true;
            return true;
        }
        platform::removeDirectory(privateFolder);
    }
    StoreFolder.clear();
    return false;
}

bool ICacheRecordStore::createIn(const QString& folder)
{
    if (folder.isEmpty()) {
        return false;
    }
    const QString base = platform::includeTrailingBackslash(folder);
    const bool dataCreated = DataFile.open(base + DataFileName, platform::UntypedFile::Mode::Create);
    const bool indexCreated = dataCreated && IndexFile.open(base + IndexFileName, platform::UntypedFile::Mode::Create);
    m_count = 0;
    m_dataEnd = 0;
    if (indexCreated && writeIndexInt(0, 0) && writeIndexInt(4, 0)) {
        StoreFolder = base;
        return true;
    }
    // Nothing of a half-made store stays behind: only the files this call
    // created are deleted.
    DataFile.closeAndDelete();
    IndexFile.closeAndDelete();
    return false;
}

bool ICacheRecordStore::writeIndexInt(qint64 offset, qint32 value)
{
    if (!IndexFile.seek(offset)) {
        return false;
    }
    const qint32 little = qToLittleEndian(value);
    return IndexFile.write(&little, sizeof little) == qint64(sizeof little);
}

bool ICacheRecordStore::AppendOneRecord(const TCacheRecord& Rec)
{
    if (!isOpen() || m_count == std::numeric_limits<qint32>::max() || !DataFile.seek(m_dataEnd)) {
        return false;
    }
    try {
        writeLittle<quint8>(DataFile, Rec.Kind);
        BlockWriteString(DataFile, Rec.Url);
        BlockWriteString(DataFile, Rec.Address);
        writeLittle<qint64>(DataFile, Rec.Size);
        writeLittle<quint64>(DataFile, doubleBits(Rec.Date));
        BlockWriteString(DataFile, Rec.LocalFile);
        BlockWriteString(DataFile, Rec.Extension);
        BlockWriteString(DataFile, Rec.User);
    } catch (const EInOutError&) {
        return false;
    }
    const qint64 end = DataFile.position();
    if (end < 0 || end > kMaxDataSize) {
        return false;
    }
    // The record's own start slot is written too: after a deletion the slot
    // at the end of the index no longer holds the end of the data.
    const qint64 slot = 4 + 4 * qint64(m_count);
    if (!writeIndexInt(slot, qint32(m_dataEnd)) || !writeIndexInt(slot + 4, qint32(end)) ||
        !writeIndexInt(0, m_count + 1)) {
        return false;
    }
    ++m_count;
    m_dataEnd = end;
    return true;
}

bool ICacheRecordStore::ReadOneRecord(qint32 RecNo, TCacheRecord& Rec)
{
    if (!isOpen() || RecNo < 1 || RecNo > m_count || !IndexFile.seek(4 * qint64(RecNo))) {
        return false;
    }
    try {
        const qint32 offset = readLittle<qint32>(IndexFile);
        if (offset < 0 || !DataFile.seek(offset)) {
            return false;
        }
        Rec.Kind = readLittle<quint8>(DataFile);
        Rec.Url = BlockReadString(DataFile);
        Rec.Address = BlockReadString(DataFile);
        Rec.Size = readLittle<qint64>(DataFile);
        Rec.Date = bitsDouble(readLittle<quint64>(DataFile));
        Rec.LocalFile = BlockReadString(DataFile);
        Rec.Extension = BlockReadString(DataFile);
        Rec.User = BlockReadString(DataFile);
    } catch (const EInOutError&) {
        return false;
    }
    return true;
}

bool ICacheRecordStore::DeleteRecord(qint32 First, qint32 Count)
{
    if (Count < 1) {
        return true;
    }
    return DeleteRecords({RecordRun{First, Count}});
}

bool ICacheRecordStore::DeleteRecords(const QList<RecordRun>& Runs)
{
    if (!isOpen()) {
        return false;
    }
    qint64 next = 1;
    for (const RecordRun& run : Runs) {
        if (run.Count < 1 || run.First < next || qint64(run.First) + run.Count - 1 > m_count) {
            return false;
        }
        next = qint64(run.First) + run.Count;
    }
    if (Runs.isEmpty()) {
        return true;
    }
    // The offsets of records 1..N, compacted in memory and written back over
    // the first N' of them; the offsets after those keep their bytes.
    std::vector<qint32> offsets(static_cast<size_t>(m_count));
    const qint64 bytes = 4 * qint64(m_count);
    if (!IndexFile.seek(4) || IndexFile.read(offsets.data(), bytes) != bytes) {
        return false;
    }
    qsizetype kept = 0;
    qsizetype runIndex = 0;
    for (qint32 rec = 1; rec <= m_count; ++rec) {
        while (runIndex < Runs.size() && rec >= Runs.at(runIndex).First + Runs.at(runIndex).Count) {
            ++runIndex;
        }
        if (runIndex < Runs.size() && rec >= Runs.at(runIndex).First) {
            continue;
        }
        offsets[size_t(kept++)] = offsets[size_t(rec - 1)];
    }
    const qint64 keptBytes = 4 * qint64(kept);
    if (!IndexFile.seek(4) || (keptBytes > 0 && IndexFile.write(offsets.data(), keptBytes) != keptBytes) ||
        !writeIndexInt(0, qint32(kept))) {
        return false;
    }
    m_count = qint32(kept);
    return true;
}

void ICacheRecordStore::CloseDataIndex()
{
    IndexFile.closeAndDelete();
    DataFile.closeAndDelete();
    if (m_privateFolder) {
        platform::removeDirectory(StoreFolder);
    }
    m_privateFolder = false;
    StoreFolder.clear();
    m_count = 0;
    m_dataEnd = 0;
}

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
void appendLittle(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

template <typename T>
T takeLittle(QByteArrayView& in)
{
    if (in.size() < qsizetype(sizeof(T))) {
        throw EInOutError("the record is cut short");
    }
    T little{};
    std::memcpy(&little, in.data(), sizeof little);
    in = in.sliced(sizeof little);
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
    return appendRecords(&Rec, 1);
}

bool ICacheRecordStore::AppendRecords(const std::vector<TCacheRecord>& Recs)
{
    return appendRecords(Recs.data(), Recs.size());
}

bool ICacheRecordStore::appendRecords(const TCacheRecord* recs, size_t count)
{
    if (!isOpen() || count > size_t(std::numeric_limits<qint32>::max() - m_count)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    if (m_count == 0) {
        // A new store.
        m_records.clear();
        m_read.clear();
    }
    // The records are put together in memory and written in one call, their
    // index slots in a second and the count in a third.
    QByteArray& bytes = m_buffer;
    bytes.resize(0);
    std::vector<qint32> range;
    range.reserve(count + 1);
    std::vector<Slot> added;
    added.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const TCacheRecord& rec = recs[i];
        const qsizetype start = bytes.size();
        appendLittle<quint8>(bytes, rec.Kind);
        BlockAppendString(bytes, rec.Url);
        BlockAppendString(bytes, rec.Address);
        appendLittle<qint64>(bytes, rec.Size);
        appendLittle<quint64>(bytes, doubleBits(rec.Date));
        BlockAppendString(bytes, rec.LocalFile);
        BlockAppendString(bytes, rec.Extension);
        BlockAppendString(bytes, rec.User);
        if (m_dataEnd + bytes.size() > kMaxDataSize) {
            return false;
        }
        range.push_back(qToLittleEndian(qint32(m_dataEnd + start)));
        added.push_back({qint32(m_dataEnd + start), qint32(bytes.size() - start), rec.Kind});
    }
    const qint64 end = m_dataEnd + bytes.size();
    // The first record's own start slot is written too: after a deletion the
    // slot at the end of the index no longer holds the end of the data.
    range.push_back(qToLittleEndian(qint32(end)));
    const qint64 rangeBytes = qint64(range.size() * sizeof(qint32));
    const qint32 newCount = qToLittleEndian(qint32(m_count + qint32(count)));
    if (DataFile.writeAt(m_dataEnd, bytes.constData(), bytes.size()) != bytes.size() ||
        IndexFile.writeAt(4 + 4 * qint64(m_count), range.data(), rangeBytes) != rangeBytes ||
        IndexFile.writeAt(0, &newCount, sizeof newCount) != qint64(sizeof newCount)) {
        return false;
    }
    m_records.insert(m_records.end(), added.begin(), added.end());
    m_count += qint32(count);
    m_dataEnd = end;
    return true;
}

bool ICacheRecordStore::ReadOneRecord(qint32 RecNo, TCacheRecord& Rec)
{
    if (!isOpen() || RecNo < 1 || RecNo > m_count || size_t(RecNo) > m_records.size()) {
        return false;
    }
    // The index is kept in memory as well as in its file, so a record is read
    // from its offset in one call; that call reads ahead, as the list and the
    // deletion go through the records in order. The data up to the end of
    // the records never changes once written, so what was read ahead of it
    // stays true until a new store is made.
    const Slot& slot = m_records[size_t(RecNo - 1)];
    if (slot.Start < m_readStart || qint64(slot.Start) + slot.Size > m_readStart + m_read.size()) {
        constexpr qint64 kReadAhead = 64 * 1024;
        m_read.resize(std::max<qint64>(slot.Size, std::min(kReadAhead, m_dataEnd - slot.Start)));
        const qint64 read = DataFile.readAt(slot.Start, m_read.data(), m_read.size());
        m_read.resize(std::max<qint64>(read, 0));
        m_readStart = slot.Start;
        if (read < slot.Size) {
            m_read.clear();
            return false;
        }
    }
    QByteArrayView in(m_read.constData() + (slot.Start - m_readStart), slot.Size);
    try {
        Rec.Kind = takeLittle<quint8>(in);
        Rec.Url = BlockTakeString(in);
        Rec.Address = BlockTakeString(in);
        Rec.Size = takeLittle<qint64>(in);
        Rec.Date = bitsDouble(takeLittle<quint64>(in));
        Rec.LocalFile = BlockTakeString(in);
        Rec.Extension = BlockTakeString(in);
        Rec.User = BlockTakeString(in);
    } catch (const EInOutError&) {
        return false;
    }
    return true;
}

int ICacheRecordStore::Kind(qint32 RecNo) const
{
    if (RecNo < 1 || RecNo > m_count || size_t(RecNo) > m_records.size()) {
        return -1;
    }
    return m_records[size_t(RecNo - 1)].Kind;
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
    // The index is compacted in memory and its start slots written back
    // over the first N' of them; the slots after those keep their bytes.
    if (m_records.size() != size_t(m_count)) {
        return false;
    }
    std::vector<Slot> left;
    left.reserve(m_records.size());
    qsizetype runIndex = 0;
    for (qint32 rec = 1; rec <= m_count; ++rec) {
        while (runIndex < Runs.size() && rec >= Runs.at(runIndex).First + Runs.at(runIndex).Count) {
            ++runIndex;
        }
        if (runIndex >= Runs.size() || rec < Runs.at(runIndex).First) {
            left.push_back(m_records[size_t(rec - 1)]);
        }
    }
    std::vector<qint32> offsets(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        offsets[i] = qToLittleEndian(left[i].Start);
    }
    const qint64 keptBytes = 4 * qint64(left.size());
    const qint32 newCount = qToLittleEndian(qint32(left.size()));
    if ((keptBytes > 0 && IndexFile.writeAt(4, offsets.data(), keptBytes) != keptBytes) ||
        IndexFile.writeAt(0, &newCount, sizeof newCount) != qint64(sizeof newCount)) {
        return false;
    }
    m_count = qint32(left.size());
    m_records = std::move(left);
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

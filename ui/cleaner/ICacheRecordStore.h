#pragma once

// The record store of the Internet-cache window: the cache entries as they
// were read once, kept in two files of one folder so that a large cache
// does not have to stay in memory.
//
// "mossbrini.tmp", the index: N (signed 32-bit) at offset 0, then N + 1
// offsets O[0..N] into the data file (32-bit each, at 4 + 4 * j): record r
// (1-based) starts at the offset stored at 4 * r, and O[N] is where the next
// record goes. "mossbrind.tmp", the data: records back to back, each the
// kind (1 byte), the URL, the address, the size (signed 64-bit), the date
// (the day-count timestamp as an IEEE 754 double), the local file, the
// extension and the user; the texts as BlockWriteString writes them. All
// numbers are little-endian.
//
// Deleting records removes their index slots only: the data file keeps its
// size. Both files are deleted when the store is closed. The index is kept
// in memory too, so that each record is written and read in one call.

#include "engine/TInternetExplorer.h"
#include "platform/UntypedFile.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

class ICacheRecordStore
{
public:
    static const QString IndexFileName; // "mossbrini.tmp"
    static const QString DataFileName;  // "mossbrind.tmp"

    // Records First .. First + Count - 1 (1-based).
    struct RecordRun
    {
        qint32 First = 0;
        qint32 Count = 0;
        bool operator==(const RecordRun&) const = default;
    };

    ICacheRecordStore() = default;
    ~ICacheRecordStore();
    ICacheRecordStore(const ICacheRecordStore&) = delete;
    ICacheRecordStore& operator=(const ICacheRecordStore&) = delete;

    platform::UntypedFile DataFile;
    platform::UntypedFile IndexFile;
    // The folder holding both files, with its trailing "\"; empty while there is no store.
    QString StoreFolder;

    // Creates an empty store in programFolder, or, when the files cannot be
    // created there, in a new folder of tempFolder that only the user may
    // enter. Both files are new: a name that holds anything already (a link
    // included) is never opened. A store that is open is closed and deleted
    // first. A folder where creation failed is left without either file.
    bool CreateDataIndex(const QString& programFolder, const QString& tempFolder);
    // Appends a record; False (the store unchanged in its count) when a write fails.
    bool AppendOneRecord(const TCacheRecord& Rec);
    // Appends records as AppendOneRecord does each, in three writes for all of
    // them; False, and none of them counted, when a write fails.
    bool AppendRecords(const std::vector<TCacheRecord>& Recs);
    // Reads record RecNo (1..Count()); False when it is out of range or a read fails.
    bool ReadOneRecord(qint32 RecNo, TCacheRecord& Rec);
    // Removes Count records from First on (DeleteRecords of one run).
    bool DeleteRecord(qint32 First, qint32 Count);
    // Removes the runs (ascending, not overlapping, numbered as before the
    // call) in one pass over the index. False, and nothing changed, when a run
    // lies outside the store; False when the index cannot be rewritten.
    bool DeleteRecords(const QList<RecordRun>& Runs);
    // The kind of record RecNo (1..Count()), -1 outside the store; read
    // from memory, so a list of a large cache is built without reading it.
    int Kind(qint32 RecNo) const;
    // N, the number of records; 0 without a store.
    qint32 Count() const { return m_count; }
    bool isOpen() const { return DataFile.isOpen() && IndexFile.isOpen(); }
    // Closes both files and deletes them from StoreFolder (only while their
    // names still hold them), and the private folder they were made in.
    void CloseDataIndex();

private:
    bool createIn(const QString& folder);
    bool writeIndexInt(qint64 offset, qint32 value);
    bool appendRecords(const TCacheRecord* recs, size_t count);

    // The index as in its file (O[1..N]), with each record's size and kind.
    struct Slot
    {
        qint32 Start = 0;
        qint32 Size = 0;
        quint8 Kind = 0;
    };

    qint32 m_count = 0;
    qint64 m_dataEnd = 0; // O[N]
    std::vector<Slot> m_records;
    QByteArray m_buffer; // records on their way to the data file
    QByteArray m_read;   // data read ahead, from m_readStart on
    qint64 m_readStart = 0;
    bool m_privateFolder = false; // StoreFolder was made for the store
};

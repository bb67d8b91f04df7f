/*
 * Keeps one record per drive from C: to Z:, each caching its total and free bytes. The list keeps
 * those records in step with the platform's drive types, sorts them by letter and runs the
 * low-space watcher. The watcher's timer calls DoTimer, which fetches each record through GetItem
 * so it takes the list's RefreshOnRead before IsSpaceLow reads its size and free space. The
 * threshold and switch come from the list or from the record, depending on GlobalWatchSettings.
 */
#include "core/DiskList.h"

#include "core/Tools.h"
#include "platform/Drives.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cmath>

namespace {

// One query answers readiness and both figures, with the platform's time-out,
// so a dead mount never blocks and never prompts.
bool querySpace(const QString& root, qint64& freeBytes, qint64& totalBytes)
{
    platform::DiskSpace space;
    // Negative figures count as failure too, so callers see either two real figures or both set to
    // -1.
    if (!platform::diskSpace(root, space) || space.freeBytesAvailable < 0 || space.totalBytes < 0) {
        freeBytes = -1;
        totalBytes = -1;
        return false;
    }
    freeBytes = space.freeBytesAvailable;
    totalBytes = space.totalBytes;
    return true;
}

} // namespace

QString DriveTypeName(int driveType)
{
    switch (driveType) {
    case platform::DriveFixed:
        return QStringLiteral("místní");
    case platform::DriveRemovable:
        return QStringLiteral("výměnná");
    case platform::DriveCdRom:
        return QStringLiteral("CD/DVD");
    case platform::DriveRemote:
        return QStringLiteral("síťová");
    default:
        return {};
    }
}

QChar TDiskRecord::GetLetter() const
{
    // Drive number 3 gives 'C' (64 + 3) and 26 gives 'Z'.
    return QChar(64 + DriveNumber);
}

QString TDiskRecord::GetRoot() const
{
    return QString(GetLetter()) + QStringLiteral(":\\");
}

int TDiskRecord::GetDriveType() const
{
    return platform::driveType(GetRoot());
}

QString TDiskRecord::GetTypeName() const
{
    return DriveTypeName(GetDriveType());
}

bool TDiskRecord::IsReady() const
{
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
    return querySpace(GetRoot(), freeBytes, totalBytes);
}

// One query answers readiness and the value: a drive that goes away between
// a readiness probe and the read itself can never yield a stale or negative
// figure beside "ready".
qint64 TDiskRecord::readCached(qint64& cache, bool freeSpace)
{
    // -2 means never read, so the first call always queries; after that a cached -1 for a drive
    // that was not ready also stays until RefreshOnRead is set.
    if (cache != -2 && !RefreshOnRead) {
        return cache;
    }
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
    querySpace(GetRoot(), freeBytes, totalBytes);
    cache = freeSpace ? freeBytes : totalBytes;
    return cache;
}

qint64 TDiskRecord::GetSize()
{
    return readCached(SizeCache, false);
}

qint64 TDiskRecord::GetFreeSpace()
{
    return readCached(FreeCache, true);
}

void TDiskRecord::ReadVolumeInfo()
{
    platform::VolumeInfo info;
    if (platform::volumeInformation(GetRoot(), info)) {
        VolumeLabel = info.label;
        SerialNumber = info.serialNumber;
        SerialText = IntToHexDigits(info.serialNumber, 8);
        MaxComponentLength = static_cast<int>(info.maxComponentLength);
        FileSystemName = info.fileSystemName;
    } else {
        VolumeLabel.clear();
        SerialText.clear();
        FileSystemName.clear();
        SerialNumber = 0;
        MaxComponentLength = 0;
    }
}

TDiskList::TDiskList() : m_timer(std::make_unique<QTimer>())
{
    // SetActive and SetIntervalIndex both overwrite this one-second interval with a value taken
    // from WatchIntervals.
    m_timer->setInterval(1000);
    connect(m_timer.get(), &QTimer::timeout, this, &TDiskList::DoTimer);
}

TDiskList::~TDiskList() = default;

TDiskRecord* TDiskList::NewRecord()
{
    std::unique_ptr<TDiskRecord> record(new TDiskRecord);
    record->WatchLow = false;
    record->WatchLowValue = 5;
    record->SizeCache = -2;
    record->FreeCache = -2;
    m_items.push_back(std::move(record));
    return m_items.back().get();
}

TDiskRecord* TDiskList::AddDrive(int driveNumber, bool ReadInfo)
{
    TDiskRecord* record = NewRecord();
    record->DriveNumber = driveNumber;
    if (ReadInfo) {
        record->ReadVolumeInfo();
    }
    return record;
}

void TDiskList::Refresh(bool ReadInfo)
{
    // Drives A: and B: (numbers 1 and 2) are never listed. The index is looked up anew for each
    // number, so deleting a record inside the loop cannot shift a later lookup.
    for (int number = 3; number <= 26; ++number) {
        const int index = IndexOfDrive(number);
        const QString root = QString(QChar(64 + number)) + QStringLiteral(":\\");
        const int type = platform::driveType(root);
        if (type == platform::DriveUnknown || type == platform::DriveNoRootDir) {
            if (index >= 0) {
                Delete(index);
            }
        } else if (index < 0) {
            AddDrive(number, ReadInfo);
        } else {
            // A drive already listed has its volume data re-read whatever ReadInfo says; only
            // newly added drives depend on the flag.
            m_items[static_cast<size_t>(index)]->ReadVolumeInfo();
        }
    }
    Sort();
    emit Refreshed();
}

int TDiskList::IndexOfDrive(int driveNumber) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->DriveNumber == driveNumber) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TDiskRecord* TDiskList::GetItem(int index)
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    TDiskRecord* record = m_items[static_cast<size_t>(index)].get();
    // Every fetch through GetItem, and so through operator[], IsSpaceLow and DoTimer, stamps the
    // list's current setting into the record.
    record->RefreshOnRead = m_refreshOnRead;
    return record;
}

void TDiskList::SetItem(int index, std::unique_ptr<TDiskRecord> record)
{
    // An out-of-range index or a null record is ignored, and the record already at that index
    // stays in the list.
    if (index >= 0 && index < Count() && record) {
        m_items[static_cast<size_t>(index)] = std::move(record);
    }
}

void TDiskList::Delete(int index)
{
    if (index >= 0 && index < Count()) {
        m_items.erase(m_items.begin() + index);
    }
}

void TDiskList::Sort()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return a->GetLetter().toUpper().unicode() < b->GetLetter().toUpper().unicode();
    });
}

bool TDiskList::IsSpaceLow(int index)
{
    TDiskRecord* record = GetItem(index);
    if (!record) {
        return false;
    }
    // CD/DVD drives are never reported low, whatever the watch settings are.
    if (record->GetDriveType() == platform::DriveCdRom) {
        return false;
    }
    const bool watched = m_globalWatchSettings ? m_watchLow : record->WatchLow;
    const int percent = m_globalWatchSettings ? m_watchLowValue : record->WatchLowValue;
    if (!watched) {
        return false;
    }
    const qint64 totalBytes = record->GetSize();
    return IsBelowLowLimit(totalBytes, record->GetFreeSpace(), percent);
}

bool IsBelowLowLimit(qint64 totalBytes, qint64 freeBytes, int percent)
{
    // A drive that is not ready reaches here with -1 for both figures.
    if (totalBytes < 0 || freeBytes < 0) {
        return true;
    }
    // Example: 1019 total bytes at 5 % gives 50.95, truncated to 50; 49 free bytes is low, 50 is
    // not.
    const long double limit =
        std::trunc(static_cast<long double>(totalBytes) * (static_cast<long double>(percent) / 100.0L));
    return static_cast<long double>(freeBytes) < limit;
}

void TDiskList::DoTimer()
{
    for (int i = 0; i < Count(); ++i) {
        // Stops at the first low drive, so OnWarnLow fires at most once per tick however many
        // drives are low.
        if (IsSpaceLow(i)) {
            if (m_onWarnLow) {
                m_onWarnLow(this);
            }
            return;
        }
    }
}

bool TDiskList::AnyWatchEnabled() const
{
    if (m_globalWatchSettings) {
        return m_watchLow;
    }
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& record) { return record->WatchLow; });
}

int TDiskList::GetIntervalMinutes() const
{
    // Index 0 gives 1 minute and 19 gives 1440 minutes.
    const int index = std::clamp(m_intervalIndex, 0, static_cast<int>(WatchIntervals.size()) - 1);
    return WatchIntervals[static_cast<size_t>(index)];
}

void TDiskList::SetActive(bool Value)
{
    m_active = Value;
    // The longest interval, 1440 minutes, is 86400000 ms, which still fits the int that QTimer
    // takes.
    m_timer->setInterval(GetIntervalMinutes() * 60000);
    if (Value) {
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

void TDiskList::SetIntervalIndex(int Value)
{
    m_intervalIndex = std::clamp(Value, 0, static_cast<int>(WatchIntervals.size()) - 1);
    m_timer->setInterval(GetIntervalMinutes() * 60000);
}

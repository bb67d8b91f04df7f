#pragma once

// The program's picture of the drives C: to Z:, and the free-space watcher's
// settings, timer and low-space test.
//
// TMainForm owns the one TDiskList of the program; every window reads it.
// Records are owned by the list and live until the Refresh that finds their
// drive gone, so a window must not keep a record pointer or an index across
// a Refresh: it keeps the drive number and re-resolves it (IndexOfDrive) when
// the list says Refreshed().
//
// UI thread only.

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// A drive of totalBytes is low when freeBytes is below percent of it (the
// limit truncated to whole bytes). A drive that is not ready (-1) is always
// low, whatever the threshold; a ready drive is never low at 0 %.
bool IsBelowLowLimit(qint64 totalBytes, qint64 freeBytes, int percent);

// Check intervals of the watcher in minutes, indexed by TDiskList::IntervalIndex.
inline constexpr std::array<int, 20> WatchIntervals = {1,   3,   5,   10,  15,  20,  30,  45,  60,  120,
                                                       180, 240, 300, 360, 420, 480, 540, 600, 720, 1440};

class TDiskList;

class TDiskRecord
{
public:
    // 3 = C:, 4 = D:, ... 26 = Z:.
    int DriveNumber = 0;
    QString VolumeLabel;
    quint32 SerialNumber = 0;
    // SerialNumber as exactly 8 upper-case hexadecimal digits.
    QString SerialText;
    QString FileSystemName;
    int MaxComponentLength = 0;
    // The drive's row is selected in the main window's list.
    bool Selected = false;
    // The drive's own watch threshold (percent of its size) and switch.
    int WatchLowValue = 5;
    bool WatchLow = false;
    // Cached total and free bytes: -2 never read, -1 not ready.
    qint64 SizeCache = -2;
    qint64 FreeCache = -2;
    // True: size and free space are asked afresh on every read. Copied from
    // the owning list whenever the record is fetched through GetItem.
    bool RefreshOnRead = true;

    QChar GetLetter() const;
    QString GetRoot() const; // "C:\" ...
    int GetDriveType() const;
    // "místní", "výměnná", "CD/DVD", "síťová"; empty for other types.
    QString GetTypeName() const;

    // Asks the drive for its size; never prompts for a medium.
    bool IsReady() const;
    qint64 GetSize();
    qint64 GetFreeSpace();
    void ReadVolumeInfo();

    void SetSelected(bool value) { Selected = value; }
    void SetWatchLow(bool value) { WatchLow = value; }
    void SetWatchLowValue(int value) { WatchLowValue = value; }

private:
    friend class TDiskList;
    TDiskRecord() = default;
    qint64 readCached(qint64& cache, bool freeSpace);
};

// The Czech name of a drive type (see TDiskRecord::GetTypeName).
QString DriveTypeName(int driveType);

class TDiskList : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TDiskList* Sender)>;

    TDiskList();
    ~TDiskList() override;

    // Appends a record with the defaults of a new drive and returns it.
    TDiskRecord* NewRecord();
    TDiskRecord* AddDrive(int driveNumber, bool ReadInfo);
    // Adds the drives that appeared, removes those that are gone, re-reads the
    // volume data of every listed drive and sorts by letter; then Refreshed().
    // Cached sizes are left as they are.
    void Refresh(bool ReadInfo);

    int IndexOfDrive(int driveNumber) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    // The record at index, with the list's RefreshOnRead copied into it.
    TDiskRecord* GetItem(int index);
    TDiskRecord* operator[](int index) { return GetItem(index); }
    void SetItem(int index, std::unique_ptr<TDiskRecord> record);
    void Delete(int index);
    void Sort();

    bool IsSpaceLow(int index);
    // One check: OnWarnLow once when any watched drive is low.
    void DoTimer();
    void CheckNow() { DoTimer(); }
    bool AnyWatchEnabled() const;
    int GetIntervalMinutes() const;

    bool WatchLow() const { return m_watchLow; }
    int WatchLowValue() const { return m_watchLowValue; }
    bool GlobalWatchSettings() const { return m_globalWatchSettings; }
    int IntervalIndex() const { return m_intervalIndex; }
    bool WarnSendMessage() const { return m_warnSendMessage; }
    bool UseStandardChannel() const { return m_useStandardChannel; }
    bool WarnToForeground() const { return m_warnToForeground; }
    bool WarnPopupBalloon() const { return m_warnPopupBalloon; }
    const QString& WarnSendTo() const { return m_warnSendTo; }
    const QString& Channel() const { return m_channel; }
    bool Active() const { return m_active; }
    bool RefreshOnRead() const { return m_refreshOnRead; }
    QTimer* Timer() const { return m_timer.get(); }

    // Arms the timer with the current interval when Value, stops it otherwise.
    void SetActive(bool Value);
    // Values outside the table are clamped to 0..19; the timer's enabled
    // state is kept.
    void SetIntervalIndex(int Value);
    void SetWatchLow(bool value) { m_watchLow = value; }
    void SetWatchLowValue(int value) { m_watchLowValue = value; }
    void SetGlobalWatchSettings(bool value) { m_globalWatchSettings = value; }
    void SetWarnPopupBalloon(bool value) { m_warnPopupBalloon = value; }
    void SetWarnSendMessage(bool value) { m_warnSendMessage = value; }
    void SetChannel(const QString& value) { m_channel = value; }
    void SetWarnSendTo(const QString& value) { m_warnSendTo = value; }
    void SetUseStandardChannel(bool value) { m_useStandardChannel = value; }
    void SetWarnToForeground(bool value) { m_warnToForeground = value; }
    void SetOnWarnLow(TNotifyEvent handler) { m_onWarnLow = std::move(handler); }
    void SetRefreshOnRead(bool value) { m_refreshOnRead = value; }

signals:
    // After every Refresh: indexes may have moved.
    void Refreshed();

private:
    std::vector<std::unique_ptr<TDiskRecord>> m_items;
    bool m_watchLow = false;
    int m_watchLowValue = 5;
    bool m_globalWatchSettings = true;
    int m_intervalIndex = 0;
    bool m_warnSendMessage = false;
    bool m_useStandardChannel = false;
    bool m_warnToForeground = false;
    bool m_warnPopupBalloon = false;
    QString m_warnSendTo;
    QString m_channel;
    bool m_active = false;
    std::unique_ptr<QTimer> m_timer;
    TNotifyEvent m_onWarnLow;
    bool m_refreshOnRead = true;
};

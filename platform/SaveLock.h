#pragma once

// Serialises the read-merge-write of a settings file between running copies
// of the program (and between threads of one): while a SaveLock is held on a
// file, no other SaveLock on a file of the same folder is. It is an
// exclusive flock on the folder itself, so nothing is created for it and
// nothing planted can stand in for it; it ends with the object, or with the
// process.
//
// The wait is bounded: a copy that hangs while holding it must not freeze
// this one. After saveLockWaitMs() the object gives up (held() is false)
// and the caller saves without it, telling the user.

#include <QString>

namespace platform {

class SaveLock
{
public:
    explicit SaveLock(const QString& hostPath);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // The lock is held; false when the wait ran out or the folder could not
    // be opened.
    bool held() const { return m_fd >= 0; }
    // The wait ran out while another holder kept the lock.
    bool timedOut() const { return m_timedOut; }

private:
    int m_fd = -1;
    bool m_timedOut = false;
};

// How long a SaveLock waits for another holder (2 seconds).
int saveLockWaitMs();
// Test seam: sets that wait; a negative value restores the default.
void setSaveLockWaitMs(int ms);

} // namespace platform

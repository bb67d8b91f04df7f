#pragma once

// Inside the cleaner window's sources only.

#include "ui/cleaner/TDiskClean.h"

#include <QElapsedTimer>

// The window is not idle while a search, a browser operation or a window on
// the results runs, so that it refuses to close and its engine objects stay
// alive under them.
class TDiskClean::BusyScope
{
public:
    explicit BusyScope(TDiskClean& window) : m_window(window), m_wasIdle(window.Idle) { m_window.Idle = false; }
    ~BusyScope() { m_window.Idle = m_wasIdle; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TDiskClean& m_window;
    bool m_wasIdle;
};

// The progress box's setters pump window messages. Long walks over the rows
// update the box through this gate, at most every 30 ms, so that the window
// keeps responding without a pump for every few rows.
class StageDisplay
{
public:
    // True on the first call and then whenever 30 ms have passed since the
    // last true answer.
    bool due()
    {
        if (m_timer.isValid() && m_timer.elapsed() < 30) {
            return false;
        }
        m_timer.start();
        return true;
    }

private:
    QElapsedTimer m_timer;
};

#pragma once

// Inside the cleaner window's sources only.

#include "platform/Clock.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/shared/TInfoBox.h"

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

// True once the progress box's abort was pressed.
inline bool aborted()
{
    return InfoBox && InfoBox->Aborted;
}

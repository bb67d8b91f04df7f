#include "platform/Events.h"

#include <QCoreApplication>

namespace platform {

void processMessages()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents();
    }
}

PumpThrottle::PumpThrottle(int intervalMs) : m_intervalMs(intervalMs)
{
    m_timer.start();
}

bool PumpThrottle::pump()
{
    if (m_timer.elapsed() < m_intervalMs) {
        return false;
    }
    processMessages();
    m_timer.restart();
    return true;
}

} // namespace platform

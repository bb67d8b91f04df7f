#include "platform/Events.h"

#include <QCoreApplication>

namespace platform {

void processMessages()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents();
    }
}

PumpThrottle::PumpThrottle(int intervalMs) : m_throttle(intervalMs)
{
    m_throttle.due();
}

bool PumpThrottle::pump()
{
    if (!m_throttle.due()) {
        return false;
    }
    processMessages();
    return true;
}

} // namespace platform

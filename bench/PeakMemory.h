#pragma once

// The peak resident size of this process image in megabytes (VmHWM, which
// starts anew at exec: getrusage's maximum would carry a parent's over), -1
// when it cannot be read.

#include <QByteArray>
#include <QFile>
#include <QList>

inline long peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
        }
    }
    return -1;
}

#include "engine/uCrc32.h"

#include <zlib.h>

// zlib inverts the register on the way in and on the way out; undoing both
// leaves the bare update step that the callers preset and invert themselves.
quint32 UpdateCrc32(quint32 crc, const void* buffer, quint16 count)
{
    if (count == 0 || buffer == nullptr) {
        return crc;
    }
    const uLong zlibCrc = crc32(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(buffer), count);
    return ~static_cast<quint32>(zlibCrc);
}

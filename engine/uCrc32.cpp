#include "engine/uCrc32.h"

#include <libdeflate.h>

// libdeflate's CRC-32 is zlib's (the same polynomial and conventions) with a
// carry-less-multiply kernel, two to three times faster on this hardware.
// Like zlib it inverts the register on the way in and on the way out;
// undoing both leaves the bare update step that the callers preset and
// invert themselves.
quint32 UpdateCrc32(quint32 crc, const void* buffer, quint16 count)
{
    if (count == 0 || buffer == nullptr) {
        return crc;
    }
    return ~libdeflate_crc32(~crc, buffer, count);
}

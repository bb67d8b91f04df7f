#pragma once

// The update step of the standard reflected CRC-32 (IEEE 802.3, ZIP, PNG).
// It neither presets nor inverts the register: callers start from
// 0xFFFFFFFF, call it once per block (at most 65535 bytes) and invert the
// final value.

#include <QtGlobal>

quint32 UpdateCrc32(quint32 crc, const void* buffer, quint16 count);

#include "engine/FileCrc.h"

#include "engine/uCrc32.h"
#include "platform/UntypedFile.h"

#include <algorithm>

namespace {

// The largest step UpdateCrc32 takes that divides a block evenly.
constexpr qint64 kCrcStep = 32768;

} // namespace

FileCrcResult FileCrc32(const QString& windowsPath, std::vector<char>& buffer, const FileCrcBlockEvent& afterBlock)
{
    FileCrcResult result;
    if (buffer.size() < static_cast<size_t>(kFileCrcBlockSize)) {
        buffer.resize(static_cast<size_t>(kFileCrcBlockSize));
    }
    platform::UntypedFile file;
    if (!file.open(windowsPath, platform::UntypedFile::Mode::Read)) {
        return result;
    }
    const qint64 size = file.size();
    if (size < 0) {
        return result;
    }
    quint32 crc = 0xFFFFFFFFu;
    qint64 position = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), kFileCrcBlockSize);
        if (n < 0) {
            return result;
        }
        for (qint64 done = 0; done < n; done += kCrcStep) {
            const qint64 step = std::min(kCrcStep, n - done);
            crc = UpdateCrc32(crc, buffer.data() + done, static_cast<quint16>(step));
        }
        position += n;
        const bool more = afterBlock ? afterBlock(n, position, size) : true;
        if (n < kFileCrcBlockSize) {
            // A short read is the end of the file; a block that ends exactly at
            // the end takes one more read, which returns 0 bytes.
            break;
        }
        if (!more) {
            result.Stopped = true;
            break;
        }
    }
    result.Crc = ~crc;
    result.Read = true;
    return result;
}

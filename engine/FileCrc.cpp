#include "engine/FileCrc.h"

#include "engine/uCrc32.h"
#include "platform/FileContent.h"

#include <xxhash.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The largest step UpdateCrc32 takes that divides a block evenly.
constexpr qint64 kCrcStep = 32768;

struct HashStateDeleter
{
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// The buffer and digest state of one thread, kept for all its files.
struct ReadScratch
{
    std::vector<char> buffer;
    std::unique_ptr<XXH3_state_t, HashStateDeleter> hash{XXH3_createState()};
};

ReadScratch& scratch()
{
    thread_local ReadScratch local;
    return local;
}

TContentHash fromXxh(const XXH128_hash_t& hash)
{
    return TContentHash{hash.low64, hash.high64};
}

} // namespace

TContentHash DigestOfBytes(const void* data, qint64 size, quint64 seed)
{
    return fromXxh(XXH3_128bits_withSeed(data, static_cast<size_t>(size), seed));
}

FileDigest ReadFileDigest(platform::ContentFile& file, qint64 offset, qint64 length, quint32 crc, quint64 seed,
                          const FileDigestBlockEvent& afterBlock)
{
    FileDigest result;
    ReadScratch& local = scratch();
    if (!local.hash || !file.isOpen() || offset < 0) {
        return result;
    }
    const qint64 wanted = length < 0 ? std::numeric_limits<qint64>::max() : length;
    // To the end of a file: as much as it held when it was opened, and one
    // byte more to see that it ends there, in one read where that fits.
    const qint64 expected = length < 0 ? std::max<qint64>(file.stamp().size - offset, 0) + 1 : wanted;
    const qint64 blockSize = std::min(kFileCrcBlockSize, std::max<qint64>(expected, 1));
    if (local.buffer.size() < static_cast<size_t>(blockSize)) {
        local.buffer.resize(static_cast<size_t>(blockSize));
    }
    XXH3_128bits_reset_withSeed(local.hash.get(), seed);
    for (;;) {
        const qint64 ask = std::min(blockSize, wanted - result.Bytes);
        const qint64 n = ask > 0 ? file.read(local.buffer.data(), ask, offset + result.Bytes) : 0;
        if (n < 0) {
            return FileDigest{};
        }
        for (qint64 done = 0; done < n; done += kCrcStep) {
            const qint64 step = std::min(kCrcStep, n - done);
            crc = UpdateCrc32(crc, local.buffer.data() + done, static_cast<quint16>(step));
        }
        XXH3_128bits_update(local.hash.get(), local.buffer.data(), static_cast<size_t>(n));
        result.Bytes += n;
        const bool more = afterBlock ? afterBlock(n) : true;
        if (n < ask || result.Bytes == wanted) {
            // A short read is the end of the file; an exact length needs no
            // further read.
            break;
        }
        if (!more) {
            result.Stopped = true;
            break;
        }
    }
    result.Crc = crc;
    result.Hash = fromXxh(XXH3_128bits_digest(local.hash.get()));
    result.Read = length < 0 || result.Bytes == length || result.Stopped;
    return result;
}

BlockDigest ReadBlockDigest(platform::ContentFile& file, qint64 offset, qint64 length, quint64 seed)
{
    BlockDigest result;
    ReadScratch& local = scratch();
    if (length < 0 || offset < 0) {
        return result;
    }
    if (local.buffer.size() < static_cast<size_t>(length)) {
        local.buffer.resize(static_cast<size_t>(length));
    }
    const qint64 n = file.read(local.buffer.data(), length, offset);
    if (n < 0) {
        return result;
    }
    result.Bytes = n;
    result.Key = XXH3_64bits_withSeed(local.buffer.data(), static_cast<size_t>(n), seed);
    result.Read = n == length;
    return result;
}

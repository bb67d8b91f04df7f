// Times UpdateCrc32 (libdeflate's CRC-32) beside zlib's crc32 and the
// XXH3-128 digest that the duplicate search computes in the same reads:
//   build/bench/crc32_bench [MiB=256] [runs=5]
// Each runs over the same buffer of random bytes in the search's 32 kB
// steps, in turns; the medians in GB/s are printed, and the two CRCs must
// agree.

#include "engine/FileCrc.h"
#include "engine/uCrc32.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const qint64 size = (argc > 1 ? std::max(1, std::atoi(argv[1])) : 256) * qint64(1 << 20);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr qint64 step = 32768;
    std::vector<quint32> data(static_cast<size_t>(size / 4));
    QRandomGenerator(2106).fillRange(data.data(), static_cast<qsizetype>(data.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());

    quint32 ours = 0;
    quint32 theirs = 0;
    TContentHash digest;
    std::vector<double> seconds[3];
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        quint32 crc = 0xFFFFFFFFu;
        for (qint64 at = 0; at < size; at += step) {
            crc = UpdateCrc32(crc, bytes + at, static_cast<quint16>(std::min(step, size - at)));
        }
        ours = ~crc;
        seconds[0].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);

        timer.restart();
        uLong z = crc32(0, nullptr, 0);
        for (qint64 at = 0; at < size; at += step) {
            z = crc32(z, bytes + at, static_cast<uInt>(std::min(step, size - at)));
        }
        theirs = static_cast<quint32>(z);
        seconds[1].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);

        timer.restart();
        digest = DigestOfBytes(bytes, size, 1);
        seconds[2].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    const auto rate = [&](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return static_cast<double>(size) / 1e9 / values[values.size() / 2];
    };
    std::printf("UpdateCrc32 (libdeflate): %.2f GB/s\n", rate(seconds[0]));
    std::printf("zlib crc32:               %.2f GB/s\n", rate(seconds[1]));
    std::printf("XXH3-128 digest:          %.2f GB/s (%016llx)\n", rate(seconds[2]),
                static_cast<unsigned long long>(digest.Low));
    std::printf("CRC-32 %08x and %08x: %s\n", ours, theirs, ours == theirs ? "equal" : "DIFFERENT");
    return ours == theirs ? 0 : 1;
}

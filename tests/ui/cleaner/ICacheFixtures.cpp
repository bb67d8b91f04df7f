/*
 * Writes and reads the URL cache file urlcache.ini under a test sandbox's prefix. seedCache
 * formats each seed as an [entryN] section, with N counting from 1, fixed timestamps and
 * extension, and the locked flag written as 1 or 0. cachedUrls scans the file's trimmed lines for
 * Url= keys. storeBytes gives the raw bytes, or empty bytes when the file cannot be opened.
 */
#include "tests/ui/cleaner/ICacheFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace icachetest {

void seedCache(const testsupport::TestEnv& env, const QList<CacheSeed>& seeds)
{
    QString text;
    int section = 0;
    for (const CacheSeed& seed : seeds) {
        // Url and LocalFile go in one two-argument arg call, which fills %2 and %3 in a single
        // pass, so neither value is scanned again for markers.
        text += QStringLiteral("[entry%1]\nUrl=%2\nLocalFile=%3\nSize=%4\nModified=2024-05-01 10:20:30\n"
                               "Synced=2024-05-02 12:00:00\nExtension=htm\nLocked=%5\n")
                    .arg(++section)
                    .arg(seed.url, seed.localFile)
                    .arg(seed.size)
                    .arg(seed.locked ? 1 : 0);
    }
    // A failed open or short write ends seedCache through the assertion and fails the test.
    QFile file(env.prefix() + QStringLiteral("/urlcache.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
}

QByteArray storeBytes(const testsupport::TestEnv& env)
{
    QFile file(env.prefix() + QStringLiteral("/urlcache.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList cachedUrls(const testsupport::TestEnv& env)
{
    QStringList urls;
    for (const QString& line : QString::fromUtf8(storeBytes(env)).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Url="))) {
            urls << trimmed.mid(4);
        }
    }
    return urls;
}

} // namespace icachetest

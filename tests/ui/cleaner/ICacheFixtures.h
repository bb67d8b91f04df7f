#pragma once

// The URL cache of a test sandbox for the Internet-cache window's tests.

#include "tests/support/TestEnv.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace icachetest {

struct CacheSeed
{
    QString url;
    qint64 size = 0;
    QString localFile; // a Windows path, or empty
    bool locked = false;
};

// Writes urlcache.ini of the sandbox's prefix with one section per seed, in
// order; every entry was modified on 2024-05-01 and synchronized on 2024-05-02.
void seedCache(const testsupport::TestEnv& env, const QList<CacheSeed>& seeds);

// The URL of every entry left in urlcache.ini, in file order.
QStringList cachedUrls(const testsupport::TestEnv& env);
// urlcache.ini as it is on disk.
QByteArray storeBytes(const testsupport::TestEnv& env);

} // namespace icachetest

#pragma once

// Reading a short text from a web address (the Internet functions of the
// Windows view), on libcurl. Only http and https addresses are fetched; the
// loopback addresses never go through a proxy, other addresses use the
// proxy settings of the environment.

#include <QByteArray>
#include <QString>

#include <atomic>

namespace platform {

struct InternetReadOptions
{
    QString userAgent;
    qsizetype maxBytes = 0; // read until this many bytes or the end of the data
    // One deadline for the whole read, every redirect included; -1:
    // internetTimeoutMs(). At most kMaxInternetTimeoutMs.
    int timeoutMs = -1;
    // Set (from another thread) to end the read at once, as a failure.
    const std::atomic<bool>* cancel = nullptr;
};

inline constexpr int kMaxInternetTimeoutMs = 60000;

// Fetches the address and returns its first maxBytes bytes, or fewer when the
// data ends before. Up to five redirects are followed while they stay on the
// same server (host and port); a redirect elsewhere is a failure. False when
// the address is not http or https, cannot be reached, answers with an error
// status (400 or above), or the transfer fails or takes longer than the
// time-out. An empty body is a success with no data.
bool internetReadUrl(const QString& url, const InternetReadOptions& options, QByteArray& data);

// host.ini [Host] InternetTimeout in milliseconds, default 10000; a larger
// value is taken as kMaxInternetTimeoutMs, one that is not above 0 as the default.
int internetTimeoutMs();

} // namespace platform

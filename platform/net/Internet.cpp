/*
 * Fetches the start of an http or https resource with a libcurl easy handle, storing the body
 * through a size-capped write callback and following redirects by hand. internetReadUrl checks the
 * scheme and sets the handle up once. It then loops over up to six transfers, each getting the
 * time left of one shared deadline. A 3xx answer whose Location stays on the same host and port
 * becomes the next address. The progress callback reads the caller's cancel flag, and curl's
 * global setup runs once per process before the first handle.
 */
#include "platform/net/Internet.h"

#include "platform/Host.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace platform {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink
{
    QByteArray* data = nullptr;
    qsizetype maxBytes = 0;
    bool full = false;
};

size_t writeBody(char* ptr, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<Sink*>(userData);
    const qsizetype incoming = static_cast<qsizetype>(size * count);
    const qsizetype room = sink->maxBytes - sink->data->size();
    // Only what fits under maxBytes is kept: with maxBytes 100, 90 bytes held and 16 arriving, 10
    // are appended and full is set; the short return makes curl stop with CURLE_WRITE_ERROR.
    const qsizetype take = qMin(incoming, room);
    sink->data->append(ptr, take);
    if (take < incoming) {
        // Enough: the short count ends the transfer, which is not a failure here.
        sink->full = true;
    }
    return static_cast<size_t>(take);
}

constexpr int kMaxRedirects = 5;

// The progress callback: a non-zero answer ends the transfer.
int cancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

struct EasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

} // namespace

int internetTimeoutMs()
{
    bool ok = false;
    const qint64 value = Host::value(QStringLiteral("Host"), QStringLiteral("InternetTimeout")).toLongLong(&ok);
    // Unparsable or non-positive values give 10000; 90000 gives 60000.
    return ok && value > 0 ? int(std::min<qint64>(value, kMaxInternetTimeoutMs)) : 10000;
}

bool internetReadUrl(const QString& url, const InternetReadOptions& options, QByteArray& data)
{
    data.clear();
    const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return false;
    }
    // Nothing is wanted, so no connection is made and the empty data counts as success.
    if (options.maxBytes <= 0) {
        return true;
    }
    initCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        return false;
    }
    CURL* h = easy.get();
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = options.userAgent.toUtf8();
    const int timeout =
        std::min(options.timeoutMs > 0 ? options.timeoutMs : internetTimeoutMs(), kMaxInternetTimeoutMs);
    // One deadline for the whole read: each redirect gets what is left of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    Sink sink{&data, options.maxBytes, false};

    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, and only on the same server.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    if (options.cancel) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &cancelled);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    }
    if (!agent.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const QUrl origin(url);
    QByteArray current = urlBytes;
    // Six transfers at most, the first plus kMaxRedirects redirects; running out of them ends as a
    // failure.
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        // The body of a redirect answer is discarded before the next transfer.
        data.clear();
        sink.full = false;
        const long left = long(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || (options.cancel && options.cancel->load())) {
            break;
        }
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, left);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, left);
        curl_easy_setopt(h, CURLOPT_URL, current.constData());
        const CURLcode result = curl_easy_perform(h);
        // A write error counts as success only when writeBody cut the body at maxBytes. With
        // CURLOPT_FAILONERROR a status of 400 or above arrives here as an error, not as a status.
        if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.full)) {
            break;
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status >= 400) {
            return true;
        }
        char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        // CURLINFO_REDIRECT_URL gives the address the redirect would go to, or null when the
        // answer names none.
        const QUrl next(QString::fromUtf8(location ? location : ""));
        const QString nextScheme = next.scheme().toLower();
        if (!location || (nextScheme != QLatin1String("http") && nextScheme != QLatin1String("https")) ||
            next.host().compare(origin.host(), Qt::CaseInsensitive) != 0 ||
            next.port(defaultPort(nextScheme)) != origin.port(defaultPort(origin.scheme().toLower()))) {
            break;
        }
        current = next.toEncoded();
    }
    // Reached on every failure, time-out or cancellation: false never comes with partial data.
    data.clear();
    return false;
}

} // namespace platform

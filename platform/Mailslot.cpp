#include "platform/Mailslot.h"

#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/TextCodec.h"
#include "platform/WinTypes.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr quint8 kDirectUniqueDatagram = 0x10;
// First fragment, no more fragments, sent by a broadcast node.
constexpr quint8 kDatagramFlags = 0x02;
// The workstation name, which the directed mailslot datagram is addressed to.
constexpr quint8 kWorkstationSuffix = 0x00;
constexpr quint8 kSmbComTransaction = 0x25;
constexpr int kSmbHeaderSize = 32;
constexpr int kTransactionWordCount = 17;
// The mailslot write of class 2 (unreliable, no answer) with priority 1.
constexpr quint16 kMailslotWrite = 1;
constexpr quint16 kMailslotPriority = 1;
constexpr quint16 kMailslotClass = 2;
// The largest UDP payload over IPv4.
constexpr qsizetype kMaxDatagram = 65507;
constexpr quint32 kLoopback = 0x7F000001;

struct OpenMailslot
{
    int socket = -1;
    QString computer;
    QByteArray mailslotName; // "\MAILSLOT\name" in the code page, without the ending 0
};

struct State
{
    std::mutex mutex;
    std::map<MailslotHandle, OpenMailslot> open;
    MailslotHandle next = 1;
    MailslotResolver resolver;
};

State& state()
{
    static State s;
    return s;
}

std::atomic<quint16> nextDatagramId{1};

// The open mailslot of a handle, taken out of the table when take is set;
// nothing (ErrorInvalidHandle) for a handle that is not open.
std::optional<OpenMailslot> findOpen(MailslotHandle handle, bool take)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    const auto it = s.open.find(handle);
    if (it == s.open.end()) {
        setLastError(ErrorInvalidHandle);
        return std::nullopt;
    }
    OpenMailslot slot = it->second;
    if (take) {
        s.open.erase(it);
    }
    return slot;
}

void appendBig16(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value & 0xFF));
}

void appendBig32(QByteArray& out, quint32 value)
{
    appendBig16(out, static_cast<quint16>(value >> 16));
    appendBig16(out, static_cast<quint16>(value & 0xFFFF));
}

void appendLittle16(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void appendZeros(QByteArray& out, int count)
{
    out.append(count, '\0');
}

// A host name of letters, digits, "-" and "_" in dot-separated labels: the
// only names handed to the resolver, so blanks, separators and other text
// of a recipients line never become a lookup.
bool isValidComputerName(const QString& name)
{
    if (name.isEmpty() || name.size() > 253) {
        return false;
    }
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63) {
            return false;
        }
        for (const QChar ch : label) {
            const char16_t c = ch.unicode();
            const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'-' || c == u'_';
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

std::optional<quint32> hostResolve(const QString& computer)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(computer.toLatin1().constData(), nullptr, &hints, &results) != 0 || !results) {
        return std::nullopt;
    }
    std::optional<quint32> address;
    for (const addrinfo* entry = results; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr) {
            sockaddr_in in{};
            memcpy(&in, entry->ai_addr, sizeof(in));
            address = ntohl(in.sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(results);
    return address;
}

std::optional<quint32> resolve(const QString& computer)
{
    if (computer == QLatin1String(".")) {
        return kLoopback;
    }
    in_addr numeric{};
    if (inet_pton(AF_INET, computer.toLatin1().constData(), &numeric) == 1) {
        return ntohl(numeric.s_addr);
    }
    MailslotResolver resolver;
    {
        State& s = state();
        const std::lock_guard lock(s.mutex);
        resolver = s.resolver;
    }
    return resolver ? resolver(computer) : hostResolve(computer);
}

bool splitMailslotPath(const QString& path, QString& computer, QString& name)
{
    if (!path.startsWith(QLatin1String("\\\\"))) {
        return false;
    }
    const qsizetype end = path.indexOf(QLatin1Char('\\'), 2);
    if (end < 0) {
        return false;
    }
    computer = path.mid(2, end - 2);
    const QString rest = path.mid(end + 1);
    const QLatin1String prefix("mailslot\\");
    if (!rest.startsWith(prefix, Qt::CaseInsensitive)) {
        return false;
    }
    name = rest.mid(prefix.size());
    return !name.isEmpty();
}

// The SMB_COM_TRANSACTION request that writes message into the mailslot.
QByteArray smbMailslotWrite(const QByteArray& mailslotName, const QByteArray& message)
{
    const quint16 nameBytes = static_cast<quint16>(mailslotName.size() + 1);
    const quint16 dataCount = static_cast<quint16>(message.size());
    const quint16 dataOffset = static_cast<quint16>(kSmbHeaderSize + 1 + 2 * kTransactionWordCount + 2 + nameBytes);

    QByteArray smb;
    smb.append("\xFFSMB", 4);
    smb.append(static_cast<char>(kSmbComTransaction));
    appendZeros(smb, 4);  // status
    appendZeros(smb, 1);  // flags
    appendZeros(smb, 2);  // flags2
    appendZeros(smb, 12); // PID high, security features, reserved
    appendZeros(smb, 8);  // TID, PID low, UID, MID

    smb.append(static_cast<char>(kTransactionWordCount));
    appendLittle16(smb, 0);         // total parameter count
    appendLittle16(smb, dataCount); // total data count
    appendLittle16(smb, 0);         // max parameter count
    appendLittle16(smb, 0);         // max data count
    appendZeros(smb, 2);            // max setup count, reserved
    appendLittle16(smb, 0);         // flags
    appendZeros(smb, 4);            // time-out: return at once
    appendLittle16(smb, 0);         // reserved
    appendLittle16(smb, 0);         // parameter count
    appendLittle16(smb, 0);         // parameter offset
    appendLittle16(smb, dataCount);
    appendLittle16(smb, dataOffset);
    smb.append(static_cast<char>(3)); // setup count
    appendZeros(smb, 1);
    appendLittle16(smb, kMailslotWrite);
    appendLittle16(smb, kMailslotPriority);
    appendLittle16(smb, kMailslotClass);

    appendLittle16(smb, static_cast<quint16>(nameBytes + dataCount));
    smb.append(mailslotName);
    smb.append('\0');
    smb.append(message);
    return smb;
}

} // namespace

QByteArray encodeNetbiosName(const QString& name, quint8 suffix)
{
    QByteArray plain = toWindows1250(name.toUpper()).left(15);
    plain.append(15 - plain.size(), ' ');
    plain.append(static_cast<char>(suffix));
    QByteArray encoded;
    encoded.append(static_cast<char>(32));
    for (const char byte : std::as_const(plain)) {
        const auto value = static_cast<unsigned char>(byte);
        encoded.append(static_cast<char>('A' + (value >> 4)));
        encoded.append(static_cast<char>('A' + (value & 0x0F)));
    }
    encoded.append('\0');
    return encoded;
}

quint16 mailslotPort()
{
    bool ok = false;
    const uint port = Host::value(QStringLiteral("Host"), QStringLiteral("MailslotPort"), QStringLiteral("138"))
                          .trimmed()
                          .toUInt(&ok);
    return ok && port <= 65535 ? static_cast<quint16>(port) : 0;
}

MailslotResolver setMailslotResolver(MailslotResolver resolver)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    MailslotResolver previous = std::move(s.resolver);
    s.resolver = std::move(resolver);
    return previous;
}

MailslotHandle createMailslotFile(const QString& path)
{
    QString computer;
    QString name;
    if (!splitMailslotPath(path, computer, name)) {
        setLastError(ErrorInvalidName);
        return InvalidMailslotHandle;
    }
    if (computer != QLatin1String(".") && !isValidComputerName(computer)) {
        setLastError(ErrorBadNetPath);
        return InvalidMailslotHandle;
    }
    const quint16 port = mailslotPort();
    if (port == 0) {
        setLastError(ErrorBadNetPath);
        return InvalidMailslotHandle;
    }
    const std::optional<quint32> address = resolve(computer);
    if (!address) {
        setLastError(ErrorBadNetPath);
        return InvalidMailslotHandle;
    }

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setLastError(ErrorBadNetPath);
        return InvalidMailslotHandle;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(*address);
    // Connecting a datagram socket sends nothing; it only fixes the address
    // and lets the source address be read back for the datagram's header.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        setLastError(ErrorBadNetPath);
        return InvalidMailslotHandle;
    }

    OpenMailslot slot;
    slot.socket = fd;
    slot.computer = computer == QLatin1String(".") ? computerName() : computer;
    slot.mailslotName = QByteArrayLiteral("\\MAILSLOT\\") + toWindows1250(name);
    State& s = state();
    const std::lock_guard lock(s.mutex);
    const MailslotHandle handle = s.next++;
    s.open.emplace(handle, std::move(slot));
    setLastError(ErrorSuccess);
    return handle;
}

bool writeMailslotFile(MailslotHandle handle, const QByteArray& message, quint32& written)
{
    written = 0;
    const std::optional<OpenMailslot> slot = findOpen(handle, false);
    if (!slot) {
        return false;
    }
    const int fd = slot->socket;

    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&from), &fromSize) != 0) {
        setLastError(ErrorBadNetPath);
        return false;
    }

    if (slot->mailslotName.size() + 1 + message.size() > kMaxRemoteMailslotBytes) {
        // Receivers drop a longer message unseen: it is a failed write.
        setLastError(ErrorInvalidParameter);
        return false;
    }
    const QByteArray smb = smbMailslotWrite(slot->mailslotName, message);
    QByteArray names = encodeNetbiosName(computerName(), kWorkstationSuffix);
    names.append(encodeNetbiosName(slot->computer, kWorkstationSuffix));
    const qsizetype dgmLength = names.size() + smb.size();
    if (message.size() > 0xFFFF || 14 + dgmLength > kMaxDatagram) {
        setLastError(ErrorInvalidParameter);
        return false;
    }

    QByteArray datagram;
    datagram.reserve(14 + dgmLength);
    datagram.append(static_cast<char>(kDirectUniqueDatagram));
    datagram.append(static_cast<char>(kDatagramFlags));
    appendBig16(datagram, nextDatagramId.fetch_add(1));
    appendBig32(datagram, ntohl(from.sin_addr.s_addr));
    appendBig16(datagram, ntohs(from.sin_port));
    appendBig16(datagram, static_cast<quint16>(dgmLength));
    appendBig16(datagram, 0); // packet offset: the first and only fragment
    datagram.append(names);
    datagram.append(smb);

    ssize_t sent = -1;
    do {
        sent = ::send(fd, datagram.constData(), static_cast<size_t>(datagram.size()), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != datagram.size()) {
        setLastError(ErrorBadNetPath);
        return false;
    }
    written = static_cast<quint32>(message.size());
    setLastError(ErrorSuccess);
    return true;
}

qsizetype mailslotMessageCapacity(const QString& name)
{
    return kMaxRemoteMailslotBytes - (QByteArrayLiteral("\\MAILSLOT\\") + toWindows1250(name)).size() - 1;
}

bool closeMailslotHandle(MailslotHandle handle)
{
    const std::optional<OpenMailslot> slot = findOpen(handle, true);
    if (!slot) {
        return false;
    }
    ::close(slot->socket);
    return true;
}

} // namespace platform

/*
 * Receives datagrams on a UDP port of localhost and decodes them as mailslot writes. The receiver
 * binds a free port and passes it to the test environment. next() reads one datagram, and
 * decodeMailslotDatagram checks the datagram header, two encoded NetBIOS names and an SMB
 * transaction. On the first check that fails it returns what it has parsed with an error string
 * set. LoopbackResolver installs a name resolver for the platform layer while it lives and puts
 * the previous one back.
 */
#include "tests/support/MailslotReceiver.h"

#include "tests/support/TestEnv.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Reads past the end give 0 without moving, so the parser checks has() where a short input
// matters.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool has(qsizetype count) const { return m_pos + count <= m_bytes.size(); }
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }

    quint8 u8() { return has(1) ? static_cast<quint8>(m_bytes.at(m_pos++)) : 0; }
    quint16 big16()
    {
        const quint16 high = u8();
        // High and low are read in separate statements because the operands of | are unsequenced.
        // Bytes 0x12 0x34 give 0x1234 here and 0x3412 from little16.
        return static_cast<quint16>((high << 8) | u8());
    }
    quint32 big32()
    {
        const quint32 high = big16();
        return (high << 16) | big16();
    }
    quint16 little16()
    {
        const quint16 low = u8();
        return static_cast<quint16>(low | (u8() << 8));
    }
    quint32 little32()
    {
        const quint32 low = little16();
        return low | (static_cast<quint32>(little16()) << 16);
    }
    QByteArray bytes(qsizetype count)
    {
        const QByteArray out = m_bytes.mid(m_pos, count);
        m_pos += count;
        return out;
    }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// A first-level encoded NetBIOS name: its 15 bytes and its suffix.
bool decodeName(Reader& in, QByteArray& name, quint8& suffix)
{
    // 34 bytes: a length byte of 32, 32 letters for 16 bytes, then a terminating 0.
    if (!in.has(34) || in.u8() != 32) {
        return false;
    }
    QByteArray plain;
    for (int i = 0; i < 16; ++i) {
        const int high = in.u8() - 'A';
        const int low = in.u8() - 'A';
        // Each byte is two letters, one per nibble counted from 'A'; 'E','B' gives 4 and 1, so
        // 0x41. Letters outside 'A'..'P' are rejected.
        if (high < 0 || high > 15 || low < 0 || low > 15) {
            return false;
        }
        plain.append(static_cast<char>((high << 4) | low));
    }
    if (in.u8() != 0) {
        return false;
    }
    name = plain.left(15);
    // The 16th decoded byte is the suffix; the first 15 are the name.
    suffix = static_cast<quint8>(plain.at(15));
    return true;
}

} // namespace

MailslotDatagram decodeMailslotDatagram(const QByteArray& raw)
{
    MailslotDatagram d;
    d.raw = raw;
    Reader in(raw);
    // fail returns a copy of d that keeps the raw bytes and the fields parsed so far.
    auto fail = [&d](const char* what) {
        d.error = QString::fromLatin1(what);
        return d;
    };
    if (!in.has(14)) {
        return fail("shorter than the datagram header");
    }
    d.messageType = in.u8();
    d.flags = in.u8();
    d.datagramId = in.big16();
    d.sourceIp = in.big32();
    d.sourcePort = in.big16();
    const quint16 length = in.big16();
    const quint16 packetOffset = in.big16();
    // length counts the bytes after the 14-byte header: a 200-byte datagram must carry 186.
    if (length != raw.size() - 14) {
        return fail("the datagram length does not match");
    }
    // Only a datagram that is not fragmented is accepted.
    if (packetOffset != 0) {
        return fail("not the first fragment");
    }
    if (!decodeName(in, d.sourceName, d.sourceSuffix) || !decodeName(in, d.destinationName, d.destinationSuffix)) {
        return fail("a malformed NetBIOS name");
    }
    // The SMB offsets below are counted from this position.
    const qsizetype smbStart = in.pos();
    if (!in.has(32) || in.bytes(4) != QByteArray("\xFFSMB", 4) || in.u8() != 0x25) {
        return fail("not an SMB transaction");
    }
    // The word count sits right after the 32-byte SMB header.
    in.seek(smbStart + 32);
    if (in.u8() != 17) {
        return fail("the word count is not 17");
    }
    const quint16 totalParameters = in.little16();
    const quint16 totalData = in.little16();
    // These fields are read only to move past them.
    in.little16(); // max parameter count
    in.little16(); // max data count
    in.u8();       // max setup count
    in.u8();
    in.little16(); // flags
    in.little32(); // time-out
    in.little16();
    const quint16 parameterCount = in.little16();
    in.little16(); // parameter offset
    const quint16 dataCount = in.little16();
    const quint16 dataOffset = in.little16();
    const quint8 setupCount = in.u8();
    in.u8();
    const quint16 opcode = in.little16();
    const quint16 priority = in.little16();
    const quint16 mailslotClass = in.little16();
    const quint16 byteCount = in.little16();
    if (totalParameters != 0 || parameterCount != 0 || setupCount != 3 || opcode != 1 || priority != 1 ||
        mailslotClass != 2) {
        return fail("not a class-2 mailslot write");
    }
    // dataOffset is counted from the start of the SMB header.
    const qsizetype dataStart = smbStart + dataOffset;
    const qsizetype nameStart = in.pos();
    // The mailslot name is a null-terminated string right after the byte count.
    const qsizetype nameEnd = raw.indexOf('\0', nameStart);
    // The name must end just before the data, the data must run to the end, and the byte count
    // must cover the name and the data. Name at 100 with 10 bytes gives a null at 110 and data
    // from 111; 20 bytes of data then need a 131-byte datagram and a byte count of 31.
    if (totalData != dataCount || nameEnd < 0 || nameEnd + 1 != dataStart || dataStart + dataCount != raw.size() ||
        byteCount != raw.size() - nameStart) {
        return fail("the transaction's offsets and counts do not match");
    }
    d.mailslotName = raw.mid(nameStart, nameEnd - nameStart);
    d.message = raw.mid(dataStart, dataCount);
    return d;
}

MailslotReceiver::MailslotReceiver(TestEnv& env) : m_socket(std::make_unique<QUdpSocket>())
{
    // A bind failure marks the test failed, but construction goes on.
    if (!m_socket->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        ADD_FAILURE() << "cannot bind the mailslot receiver";
    }
    // The bound port is handed to env as the Host/MailslotPort value.
    env.setHostValue(QStringLiteral("Host"), QStringLiteral("MailslotPort"), QString::number(port()));
}

MailslotReceiver::~MailslotReceiver() = default;

quint16 MailslotReceiver::port() const
{
    return m_socket->localPort();
}

std::optional<MailslotDatagram> MailslotReceiver::next(int timeoutMs)
{
    // A queued datagram is read at once; otherwise this waits at most timeoutMs.
    if (!m_socket->hasPendingDatagrams() && !m_socket->waitForReadyRead(timeoutMs)) {
        return std::nullopt;
    }
    QByteArray raw(static_cast<qsizetype>(m_socket->pendingDatagramSize()), '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    const qint64 size = m_socket->readDatagram(raw.data(), raw.size(), &from, &fromPort);
    if (size < 0) {
        return std::nullopt;
    }
    raw.resize(size);
    MailslotDatagram d = decodeMailslotDatagram(raw);
    // The sender port is recorded even when decoding failed.
    d.senderPort = fromPort;
    return d;
}

QList<MailslotDatagram> MailslotReceiver::drain(int waitMs)
{
    QList<MailslotDatagram> all;
    // Only the first wait is waitMs; after that a wait of 0 takes only what is already queued.
    // drain(500) on a quiet port returns an empty list after 500 ms.
    while (std::optional<MailslotDatagram> d = next(all.isEmpty() ? waitMs : 0)) {
        all.append(*d);
    }
    return all;
}

// The asked list is shared with the resolver lambda, so it lives as long as either one.
LoopbackResolver::LoopbackResolver(const QStringList& names) : m_asked(std::make_shared<QStringList>())
{
    m_previous =
        platform::setMailslotResolver([names, asked = m_asked](const QString& computer) -> std::optional<quint32> {
            asked->append(computer);
            // Names match case-insensitively; every name asked about is recorded, whether it
            // matched or not.
            if (names.contains(computer, Qt::CaseInsensitive)) {
                return 0x7F000001;
            }
            return std::nullopt;
        });
}

LoopbackResolver::~LoopbackResolver()
{
    // The resolver that was installed before this object is put back.
    platform::setMailslotResolver(m_previous);
}

} // namespace testsupport

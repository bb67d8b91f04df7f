#pragma once

// The receiving end of mailslot messages in tests: a datagram socket on
// 127.0.0.1 at a free port, which it makes the sandbox's [Host] MailslotPort,
// and a decoder of the NetBIOS datagram with its SMB mailslot write.
//
// LoopbackResolver answers the computer names that mailslot opens ask for:
// the names it was given resolve to 127.0.0.1, every other name does not, and
// no name reaches the host's resolver while it lives.

#include "platform/Mailslot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QUdpSocket;

namespace testsupport {

class TestEnv;

struct MailslotDatagram
{
    QByteArray raw;
    quint16 senderPort = 0; // the UDP port the datagram came from

    // Empty when the datagram is well formed, else what is wrong with it.
    QString error;

    quint8 messageType = 0;
    quint8 flags = 0;
    quint16 datagramId = 0;
    quint32 sourceIp = 0;
    quint16 sourcePort = 0;
    QByteArray sourceName; // the 15 name bytes with their blanks
    quint8 sourceSuffix = 0;
    QByteArray destinationName;
    quint8 destinationSuffix = 0;
    QByteArray mailslotName; // "\MAILSLOT\..." without its ending 0
    QByteArray message;      // the data of the mailslot write
};

MailslotDatagram decodeMailslotDatagram(const QByteArray& raw);

class MailslotReceiver
{
public:
    explicit MailslotReceiver(TestEnv& env);
    ~MailslotReceiver();
    MailslotReceiver(const MailslotReceiver&) = delete;
    MailslotReceiver& operator=(const MailslotReceiver&) = delete;

    quint16 port() const;
    // The next datagram, decoded; nothing when none comes within timeoutMs.
    std::optional<MailslotDatagram> next(int timeoutMs = 2000);
    // All datagrams that have arrived by now (waiting up to waitMs for the first).
    QList<MailslotDatagram> drain(int waitMs = 100);

private:
    std::unique_ptr<QUdpSocket> m_socket;
};

class LoopbackResolver
{
public:
    explicit LoopbackResolver(const QStringList& names = {});
    ~LoopbackResolver();
    LoopbackResolver(const LoopbackResolver&) = delete;
    LoopbackResolver& operator=(const LoopbackResolver&) = delete;

    // The names asked for, in order.
    QStringList asked() const { return *m_asked; }

private:
    std::shared_ptr<QStringList> m_asked;
    platform::MailslotResolver m_previous;
};

} // namespace testsupport

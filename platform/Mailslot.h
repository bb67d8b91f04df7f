#pragma once

// Writing to a mailslot of another computer (CreateFileA, WriteFile and
// CloseHandle on "\\computer\mailslot\name").
//
// A mailslot message to a computer travels as one NetBIOS datagram (a direct
// unique datagram of the datagram service, message type 0x10) that carries an
// SMB "mailslot write" transaction (SMB_COM_TRANSACTION with the name
// "\MAILSLOT\name"). Here it goes by UDP to the computer's IPv4 address on
// host.ini [Host] MailslotPort (default 138); a port of 0 switches the
// sending off, and every open then fails.
//
// The computer is looked up through the host's resolver (getaddrinfo): "."
// is this computer (the loopback address), an IPv4 address in dotted form
// needs no lookup, and a name that is not a valid host
// name, or that the resolver does not know, fails the open. The write does
// not wait for a reader: like the real mailslot it succeeds once the datagram
// has left, whether or not anybody listens.
//
// Handles stay valid until closeMailslotHandle and are never reused.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {

using MailslotHandle = qint64;
inline constexpr MailslotHandle InvalidMailslotHandle = -1; // INVALID_HANDLE_VALUE

// Error codes of the mailslot calls (lastError()).
inline constexpr quint32 ErrorBadNetPath = 53;   // the computer cannot be reached or named
inline constexpr quint32 ErrorInvalidName = 123; // not a "\\computer\mailslot\name" path

// CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, no security,
// OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, no template) for a remote mailslot
// path. InvalidMailslotHandle on failure.
MailslotHandle createMailslotFile(const QString& path);

// What a receiver of a remote mailslot message takes at most: the mailslot
// name as the SMB write carries it ("\MAILSLOT\name" and its ending 0) and
// the message together.
inline constexpr qsizetype kMaxRemoteMailslotBytes = 443;

// The longest message a receiver takes on the mailslot of this name ("name"
// of "\\computer\mailslot\name").
qsizetype mailslotMessageCapacity(const QString& name);

// WriteFile of one whole message: sends one datagram. False when the handle
// is not valid, the message is longer than receivers take (ErrorInvalidParameter)
// or the datagram could not be sent; written gets the count of message bytes
// sent (0 on failure).
bool writeMailslotFile(MailslotHandle handle, const QByteArray& message, quint32& written);

// CloseHandle. False (and nothing done) for a handle that is not open, such
// as InvalidMailslotHandle.
bool closeMailslotHandle(MailslotHandle handle);

// The IPv4 address (host byte order) of a computer name, or nothing when it
// does not resolve. The default asks the host's resolver.
using MailslotResolver = std::function<std::optional<quint32>(const QString& computer)>;
// Replaces the resolver (tests answer names without asking the network); an
// empty function restores the host's resolver. Returns the previous one.
MailslotResolver setMailslotResolver(MailslotResolver resolver);

// The UDP port of the datagram service (host.ini [Host] MailslotPort, default
// 138); 0 when sending is off.
quint16 mailslotPort();

// The NetBIOS form of a name: upper case, Windows-1250, cut to 15 bytes,
// padded with blanks, then the suffix byte; first-level encoded (each
// half-byte as 'A' + value) behind its length byte 32 and ended by the empty
// scope (34 bytes in all).
QByteArray encodeNetbiosName(const QString& name, quint8 suffix);

} // namespace platform

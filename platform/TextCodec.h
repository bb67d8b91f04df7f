#pragma once

// Text encodings of the Windows view. The ANSI code page of this host is UTF-8;
// Windows-1250 is read from old settings files and written into mailslot
// messages, whose receivers expect it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

bool isValidUtf8(const QByteArray& bytes);
QString fromWindows1250(const QByteArray& bytes);
// Characters that Windows-1250 cannot hold become "?".
QByteArray toWindows1250(const QString& text);

// The bytes of a text file in the form its line reader takes: a file in
// UTF-16 or UTF-32 with its byte-order mark, or in UTF-16 without one (told
// by its zero bytes), is converted to UTF-8 and converted is set; any other
// file is returned as it is. A line that holds a zero byte none of those
// encodings explains is a damaged line, left as it is for the line reader
// to pass over; nullopt when the bytes are no text: such lines make up more
// than half of them, or nothing else but blank lines is there.
std::optional<QByteArray> textFileBytes(const QByteArray& bytes, bool* converted = nullptr);

// The ANSI code page (UTF-8 here).
inline QString fromAnsi(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}
inline QByteArray toAnsi(const QString& text)
{
    return text.toUtf8();
}

// OEM to ANSI: the identity on this host.
inline QByteArray oemToAnsi(const QByteArray& bytes)
{
    return bytes;
}

} // namespace platform

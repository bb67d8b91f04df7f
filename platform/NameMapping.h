#pragma once

// The one Windows spelling of each host file name, and back.
//
// A host name may hold any byte but "/" and NUL; a Windows name cannot hold
// \ : * ? " < > | nor the control characters 1 to 31, and the Windows view
// holds text, not bytes. The spelling keeps every other character of a valid
// UTF-8 name as it is and writes as U+F000 plus the byte:
//   - each of the characters a Windows name cannot hold ("a:b" is "a\uF03Ab");
//   - each byte that is not part of a valid UTF-8 sequence ("\xFF" is \uF0FF);
//   - each byte of a character that is itself in U+F000..U+F0FF, so that
//     such a character never reads as an escape (U+F03A, bytes EF 80 BA, is
//     \uF0EF\uF080\uF0BA).
// Reading a spelling back, U+F000..U+F0FF give their byte and every other
// character its UTF-8 bytes. Only the spellings that this mapping gives are
// names: any other text ("a:b", "a*b", "\uF041") names no host file, so no
// pattern, separator or second spelling can reach a file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// True when the character is written as itself in a Windows spelling: not
// one a Windows name cannot hold, not an escape, not half of a surrogate pair.
bool spellsItself(QChar c);

// The Windows spelling of one host name (a path component, no "/").
QString windowsNameFromHost(QByteArrayView hostName);

// The host name that the Windows name spells; nothing when the text is not
// the spelling of a host name (it holds a character a Windows name cannot
// hold, an escape that the mapping would not write, a lone surrogate, or it
// reads back as "", ".", ".." or a name holding "/" or NUL).
std::optional<QByteArray> hostNameFromWindows(QStringView windowsName);

// A name, a path or any text holding Windows spellings, as the host has it,
// for showing and for reports only (never to be read back as a name): each
// run of escapes is read back into its bytes, and those bytes are shown as
// the host's text: \ : * ? " < > | as themselves, a control character as its
// picture (U+2400 plus the byte, so a name stays on one line), a character
// that was escaped as itself, and a byte that is no part of valid UTF-8 as
// U+FFFD, as GLib's display names show it. Every other character stays.
QString displayName(QStringView windowsText);

// The number of characters of displayName(windowsText), without making the
// text when it holds no escape (the common case): for measuring many names.
qsizetype displayNameLength(QStringView windowsText);

} // namespace platform

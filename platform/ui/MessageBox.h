#pragma once

// Message boxes of the Windows view (MessageBoxA): flags in, the pressed
// button's id out. Every box of the program goes through messageBox(), so a
// test can answer boxes by script through setMessageBoxHandler().

#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

enum MessageBoxResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct MessageBoxRequest
{
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    unsigned flags = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Replaces the real boxes; an empty handler restores them. Returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Shows the box modally (or asks the installed handler) and returns the id
// of the pressed button. The real box shows the buttons of the MB_ type with
// Czech texts, the icon of MB_ICON*, and focuses the button MB_DEFBUTTONn
// names (the first one when the set has fewer buttons). Escape or closing
// the box gives messageBoxCancelAnswer(flags). The text is shown as plain
// text (no markup), CR LF and lone CR as line breaks.
int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// The answer of a box that is closed without pressing a button: IDOK for OK,
// IDNO for Yes/No, IDABORT for Abort/Retry/Ignore, IDCANCEL for the sets that
// have a Cancel button.
int messageBoxCancelAnswer(unsigned flags);

} // namespace platform

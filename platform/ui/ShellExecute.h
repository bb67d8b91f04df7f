#pragma once

// Opening documents and addresses with the desktop's handler (ShellExecute
// with the default or "open" verb). Tests replace the desktop through
// setShellExecuteHandler() and see every request.

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace platform {

// Show commands of the Windows view.
enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
};

struct ShellExecuteRequest
{
    QWidget* owner = nullptr;
    QString verb;       // empty: the default verb
    QString target;     // as the caller gave it: an address or a Windows path
    QString parameters; // passed on; the desktop's handler takes none
    QString directory;
    int showCommand = SW_SHOWNORMAL;
    QUrl url; // what the desktop is asked to open
};

using ShellExecuteHandler = std::function<bool(const ShellExecuteRequest&)>;

// Replaces the desktop; an empty handler restores it. Returns the previous handler.
ShellExecuteHandler setShellExecuteHandler(ShellExecuteHandler handler);

// The address the desktop opens for a target: an address with a scheme
// ("http:", "https:", "mailto:", "file:", ...) as it stands, a Windows path
// as the host file behind it, exactly (nothing is trimmed: "a.~ " is not
// "a.~"). Invalid when the target is empty or a path outside the drive map.
QUrl shellTargetUrl(const QString& target);

// Opens target with the desktop's handler. The verbs "" and "open" are
// supported; others fail. False when the target cannot be mapped, names a
// file that does not exist, or the desktop could not open it.
bool shellExecute(QWidget* owner, const QString& verb, const QString& target, const QString& parameters = {},
                  const QString& directory = {}, int showCommand = SW_SHOWNORMAL);

} // namespace platform

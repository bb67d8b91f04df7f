/*
 * Emulates one shell notification icon on top of QSystemTrayIcon. notify() keeps the added state,
 * applyIcon() copies the fields named by the flags, and syncTray() creates the tray icon lazily
 * and brings it up to date. A balloon is shown through showMessage() while a single-shot timer
 * tracks its lifetime. Balloon and click events all leave through the callback signal, tagged with
 * the stored callback message.
 */
#include "platform/ui/NotifyIcon.h"

#include "platform/Host.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace platform {

namespace {

// The longest balloon timeout, unless the configured minimum is larger.
constexpr int kMaxBalloonTimeoutMs = 30000;

int minimumBalloonTimeoutMs()
{
    bool ok = false;
    const int value = Host::value(QStringLiteral("Host"), QStringLiteral("BalloonTimeoutMin")).toInt(&ok);
    // A missing, non-numeric or non-positive setting falls back to 10000 ms.
    return ok && value > 0 ? value : 10000;
}

QSystemTrayIcon::MessageIcon messageIcon(unsigned infoFlags)
{
    // Only the low four bits pick the icon; NIIF_USER is handled in showBalloon().
    switch (infoFlags & 0x0F) {
    case NIIF_INFO:
        return QSystemTrayIcon::Information;
    case NIIF_WARNING:
        return QSystemTrayIcon::Warning;
    case NIIF_ERROR:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

} // namespace

NotifyIconWindow::NotifyIconWindow(QObject* parent) : QObject(parent)
{
    m_balloonTimer.setSingleShot(true);
    connect(&m_balloonTimer, &QTimer::timeout, this, [this] { deliver(NIN_BALLOONTIMEOUT); });
}

NotifyIconWindow::~NotifyIconWindow()
{
    // An icon that was never added or was already deleted is left alone. The timer is stopped
    // first, and no balloon event is delivered from here.
    if (m_added) {
        m_balloonTimer.stop();
        m_added = false;
        syncTray();
    }
}

bool NotifyIconWindow::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool NotifyIconWindow::notify(unsigned message, const NotifyIconData& data)
{
    switch (message) {
    case NIM_ADD:
        if (m_added) {
            return false;
        }
        m_added = true;
        // Counts successful adds only; a second NIM_ADD without a delete fails above.
        ++m_addCount;
        applyIcon(data);
        return true;
    case NIM_MODIFY:
        if (!m_added) {
            return false;
        }
        applyIcon(data);
        return true;
    case NIM_DELETE:
        if (!m_added) {
            return false;
        }
        m_added = false;
        // A balloon still running ends with NIN_BALLOONHIDE before the icon is hidden.
        if (m_balloonTimer.isActive()) {
            endBalloon(NIN_BALLOONHIDE);
        }
        syncTray();
        return true;
    case NIM_SETVERSION:
        // Nothing is stored: the call only reports whether version 3 or later with balloons can be
        // honoured.
        return data.timeoutOrVersion >= 3 && isTrayAvailable() && QSystemTrayIcon::supportsMessages();
    default:
        return false;
    }
}

void NotifyIconWindow::applyIcon(const NotifyIconData& data)
{
    if (data.flags & NIF_MESSAGE) {
        m_callbackMessage = data.callbackMessage;
    }
    if (data.flags & NIF_ICON) {
        m_icon = data.icon;
    }
    if (data.flags & NIF_TIP) {
        // syncTray() runs before the balloon, so a newly added icon is already shown when
        // showMessage() needs it visible.
        m_tip = data.tip.left(127);
    }
    syncTray();
    if (data.flags & NIF_INFO) {
        showBalloon(data);
    }
}

void NotifyIconWindow::showBalloon(const NotifyIconData& data)
{
    // A balloon that replaces a running one first ends the old one with NIN_BALLOONHIDE.
    if (m_balloonTimer.isActive()) {
        m_balloonTimer.stop();
        deliver(NIN_BALLOONHIDE);
    }
    m_balloonTitle = data.infoTitle.left(63);
    m_balloonText = data.info.left(255);
    m_balloonIconFlags = data.infoFlags;
    if (m_balloonText.isEmpty()) {
        // An empty text removes the balloon, as the shell does.
        return;
    }
    // With the default minimum: 5000 → 10000, 20000 → 20000, 60000 → 30000. A minimum of 40000
    // raises the upper bound to 40000 as well.
    m_balloonTimeoutMs = qBound(minimumBalloonTimeoutMs(), static_cast<int>(data.timeoutOrVersion),
                                qMax(minimumBalloonTimeoutMs(), kMaxBalloonTimeoutMs));
    ++m_balloonCount;
    // The timer runs even when nothing can be shown, so the program still receives show and
    // timeout events.
    if (m_tray && m_tray->isVisible() && QSystemTrayIcon::supportsMessages()) {
        if ((m_balloonIconFlags & 0x0F) == NIIF_USER) {
            m_tray->showMessage(m_balloonTitle, shownBalloonText(), m_icon, m_balloonTimeoutMs);
        } else {
            m_tray->showMessage(m_balloonTitle, shownBalloonText(), messageIcon(m_balloonIconFlags),
                                m_balloonTimeoutMs);
        }
    }
    m_balloonTimer.start(m_balloonTimeoutMs);
    // NIN_BALLOONSHOW is posted to the event loop so it arrives after notify() returns. The count
    // check skips it if another balloon replaced this one or it ended first.
    QTimer::singleShot(0, this, [this, count = m_balloonCount] {
        if (count == m_balloonCount && m_balloonTimer.isActive()) {
            deliver(NIN_BALLOONSHOW);
        }
    });
}

void NotifyIconWindow::endBalloon(int event)
{
    m_balloonTimer.stop();
    deliver(event);
}

void NotifyIconWindow::deliver(int event)
{
    // Stopping the timer on each ending event keeps a later timeout from ending the same balloon
    // twice.
    if (event == NIN_BALLOONTIMEOUT || event == NIN_BALLOONUSERCLICK || event == NIN_BALLOONHIDE) {
        m_balloonTimer.stop();
    }
    emit callback(m_callbackMessage, event);
}

void NotifyIconWindow::syncTray()
{
    // Not added: the tray object is hidden but kept, to be reused by a later add.
    if (!m_added) {
        if (m_tray) {
            m_tray->hide();
        }
        return;
    }
    // m_added stays true, so a later sync can still create the icon once a tray appears.
    if (!isTrayAvailable()) {
        return;
    }
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger:
                deliver(WM_LBUTTONUP);
                break;
            case QSystemTrayIcon::Context:
                deliver(WM_RBUTTONUP);
                break;
            case QSystemTrayIcon::DoubleClick:
                deliver(WM_LBUTTONDBLCLK);
                break;
            case QSystemTrayIcon::MiddleClick:
                deliver(WM_MBUTTONUP);
                break;
            default:
                break;
            }
        });
        // A click on the message counts only while its balloon is still live.
        connect(m_tray.get(), &QSystemTrayIcon::messageClicked, this, [this] {
            if (m_balloonTimer.isActive()) {
                deliver(NIN_BALLOONUSERCLICK);
            }
        });
    }
    QIcon shown = m_icon;
    // With neither the given icon nor an application icon, the tray icon is not shown.
    if (shown.isNull()) {
        shown = QApplication::windowIcon();
    }
    m_tray->setIcon(shown);
    m_tray->setToolTip(m_tip);
    if (!shown.isNull()) {
        m_tray->show();
    }
}

// For example, "a\r\nb\n\rc\rd" becomes "a\nb\nc\nd", and "\r\n\n" becomes two breaks.
QString NotifyIconWindow::hostLineBreaks(const QString& text)
{
    // A pair of CR and LF in either order is one break; what is left of
    // either character breaks the line on its own.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            const QChar partner = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
            if (i + 1 < text.size() && text[i + 1] == partner) {
                ++i;
            }
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace platform

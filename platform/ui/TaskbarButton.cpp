#include "platform/ui/TaskbarButton.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Set on a window whose taskbar button is off.
constexpr char kSkipTaskbar[] = "quorvelleSkipTaskbar";
// The name of the window's filter that keeps the state across showings.
constexpr char kSkipTaskbarFilter[] = "quorvelleSkipTaskbarFilter";

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

struct StateAtoms
{
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

StateAtoms stateAtoms(xcb_connection_t* connection)
{
    return {internAtom(connection, "_NET_WM_STATE"), internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
            internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
}

// A window that is not mapped carries its wanted states in _NET_WM_STATE,
// which the window manager reads when it maps the window (the desktop drops
// the property whenever a window is withdrawn).
void writeStateProperty(xcb_connection_t* connection, xcb_window_t window, const StateAtoms& atoms, bool skip)
{
    QList<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atoms.state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            states.append(values[i]);
        }
    }
    std::free(reply);
    states.removeAll(atoms.skipTaskbar);
    states.removeAll(atoms.skipPager);
    if (skip) {
        states << atoms.skipTaskbar << atoms.skipPager;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<quint32>(states.size()), states.constData());
}

// A mapped window's states belong to the window manager: it is asked too.
void requestStateChange(xcb_connection_t* connection, xcb_window_t window, const StateAtoms& atoms, bool skip)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms.state;
    message.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = atoms.skipTaskbar;
    message.data.data32[2] = atoms.skipPager;
    message.data.data32[3] = 1; // a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

void applySkipTaskbar(QWidget* window, bool mapped)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const bool skip = window->property(kSkipTaskbar).toBool();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const StateAtoms atoms = stateAtoms(connection);
    // Without a window manager nobody answers the request: the property
    // says it all the same.
    writeStateProperty(connection, id, atoms, skip);
    if (mapped) {
        requestStateChange(connection, id, atoms, skip);
    }
    xcb_flush(connection);
}

// Puts the state on the window again each time it is about to be mapped.
class SkipTaskbarOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show && watched == parent() && !event->spontaneous()) {
            applySkipTaskbar(static_cast<QWidget*>(watched), false);
        }
        return false;
    }
};

} // namespace

// The window keeps its native window, its place and its state: only the
// desktop's task bar is told to leave it out (_NET_WM_STATE_SKIP_TASKBAR).
void setTaskbarButtonVisible(QWidget* window, bool visible)
{
    if (!window || isTaskbarButtonVisible(window) == visible) {
        return;
    }
    window->setProperty(kSkipTaskbar, !visible);
    if (!window->findChild<QObject*>(QLatin1String(kSkipTaskbarFilter), Qt::FindDirectChildrenOnly)) {
        auto* filter = new SkipTaskbarOnShow(window);
        filter->setObjectName(QLatin1String(kSkipTaskbarFilter));
        window->installEventFilter(filter);
    }
    if (window->isVisible()) {
        applySkipTaskbar(window, true);
    }
}

bool isTaskbarButtonVisible(const QWidget* window)
{
    return window && !window->property(kSkipTaskbar).toBool();
}

} // namespace platform

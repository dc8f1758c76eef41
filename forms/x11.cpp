#include "x11.h"

#include <QGuiApplication>
#include <QRect>
#include <QWidget>

// Built with xcb only where it exists; elsewhere both hints are left out.
#if defined(ORVANDEL_X11) && QT_CONFIG(xcb)

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>

#include <xcb/xcb.h>

namespace forms {

namespace {

// The connection to the X server, or nullptr when the program does not run on X11
// (the offscreen platform answers for X11 too, with no connection).
xcb_connection_t *x11Connection()
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return QGuiApplication::platformName() == QLatin1String("xcb") ? connection : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, false, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The window manager's states that enlarge a window, as they stand on the server.
// Read there because a manager may set one of the two maximised states alone, which
// Qt does not report.
std::vector<xcb_atom_t> enlargedStates(xcb_connection_t *connection, xcb_window_t id)
{
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t enlarging[] = {atom(connection, "_NET_WM_STATE_FULLSCREEN"),
                                    atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                    atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    const auto cookie = xcb_get_property(connection, false, id, state, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> found;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            if (std::ranges::find(enlarging, atoms[i]) != std::end(enlarging))
                found.push_back(atoms[i]);
    }
    free(reply);
    return found;
}

// Asks the window manager to take the window out of those states.
void removeStates(xcb_connection_t *connection, xcb_window_t id, const std::vector<xcb_atom_t> &states)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (const xcb_atom_t state : states) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = atom(connection, "_NET_WM_STATE");
        message.data.data32[0] = 0; // remove
        message.data.data32[1] = state;
        message.data.data32[3] = 1; // from an application
        xcb_send_event(connection, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_flush(connection);
}

// Answers the window manager where it places or sizes the window otherwise than
// asked. Each of its changes gets at most one request back, so nothing loops: a
// full-screen or maximised state is taken away first, and the place and size are
// asked for only while they differ (a request for the geometry a window already has
// makes some managers clamp it to the screen). A move by the user is left alone.
class PlaceKeeper : public QObject
{
public:
    PlaceKeeper(QWidget &window, const QRect &place, xcb_connection_t *connection)
        : QObject(&window), m_window(*window.windowHandle()), m_place(place), m_connection(connection)
    {
        m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
            if (!m_mapped.isValid() && m_window.isExposed()) {
                m_mapped.start();
                m_placed = putBack();
            }
            break;
        case QEvent::Move:
            // Some managers place a window just after they map it.
            if (!m_placed && m_mapped.isValid() && m_mapped.elapsed() < placingTime) {
                m_placed = true;
                putBack();
            }
            break;
        case QEvent::Resize:
            if (m_mapped.isValid() && m_window.size() != m_place.size())
                restore();
            break;
        case QEvent::WindowStateChange:
            if (m_mapped.isValid())
                restore();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Longer than a manager takes to place a new window, shorter than anyone takes
    // to move a window they have just seen open.
    static constexpr qint64 placingTime = 1000; // ms

    // Whether it asked for the stored place and size.
    bool putBack()
    {
        if (m_window.geometry() == m_place)
            return false;
        m_window.setGeometry(m_place);
        return true;
    }

    void restore()
    {
        const auto id = static_cast<xcb_window_t>(m_window.winId());
        const std::vector<xcb_atom_t> states = enlargedStates(m_connection, id);
        if (states.empty())
            putBack();
        else
            removeStates(m_connection, id, states); // the manager's answer comes back here
    }

    QWindow &m_window;
    const QRect m_place;
    xcb_connection_t *const m_connection;
    QElapsedTimer m_mapped; // since the first map
    bool m_placed = false;
};

} // namespace

void skipTaskbar(QWidget &window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId()); // creates the native window
    // Qt merges its own states into this property when it maps the window.
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

void holdPlace(QWidget &window, const QRect &place)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId()); // creates the native window
    // The Motif hints, read by most managers: flags, functions, decorations, input
    // mode, status. Functions and decorations are flagged; of the functions only
    // closing is allowed, and there are no decorations. Qt writes its own (every
    // function allowed) when the window is created or its flags change, never at a map.
    constexpr uint32_t functionsFlag = 1, decorationsFlag = 2, closeFunction = 32;
    const uint32_t hints[5] = {functionsFlag | decorationsFlag, closeFunction, 0, 0, 0};
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    xcb_flush(connection);
    new PlaceKeeper(window, place, connection);
}

} // namespace forms

#else

namespace forms {

void skipTaskbar(QWidget &) {}
void holdPlace(QWidget &, const QRect &) {}

} // namespace forms

#endif

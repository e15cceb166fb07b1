/*
 * Finds, inspects and closes windows of other processes over one X connection of its own. Searches
 * start from a fresh list of the windows on show, so a caller can repeat one in a loop until a
 * window appears or goes. They hand out bare window ids, which hold nothing open: the window may
 * vanish before the next call, and the readers then report an empty name, process 0 or no
 * geometry. Names, process ids, frame sizes and the window list itself are all read through one
 * property reader, which waits for the server's answer.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

// The mapped top-level windows of the X server, whatever process shows them,
// read and closed as a window manager would: by name, by the process that
// set _NET_WM_PID, and by the WM_DELETE_WINDOW message of the close button.
class XTopLevelWindows
{
public:
    // xcb_connect returns an object even when it fails, so the outcome shows only through
    // isConnected(). Ask that before any search, since listing windows reads the root from the
    // connection's setup data.
    XTopLevelWindows()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XTopLevelWindows() { xcb_disconnect(m_connection); }
    // The destructor closes the connection, so a copy would close it a second time.
    XTopLevelWindows(const XTopLevelWindows &) = delete;
    XTopLevelWindows &operator=(const XTopLevelWindows &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // The first mapped top-level window whose name holds the text.
    std::optional<xcb_window_t> windowNamed(const QString &text)
    {
        for (xcb_window_t window : mappedWindows()) {
            if (name(window).contains(text))
                return window;
        }
        return std::nullopt;
    }

    // For a title that is part of another one: "notes" finds a window named "notes.txt" through
    // windowNamed(), but not here.
    std::optional<xcb_window_t> windowNamedExactly(const QString &text)
    {
        for (xcb_window_t window : mappedWindows()) {
            if (name(window) == text)
                return window;
        }
        return std::nullopt;
    }

    qsizetype countOfWindowsNamed(const QString &text)
    {
        const QList<xcb_window_t> windows = mappedWindows();
        return std::count_if(windows.cbegin(), windows.cend(),
                             [&](xcb_window_t window) { return name(window).contains(text); });
    }

    QString name(xcb_window_t window)
    {
        // The UTF-8 name is preferred; the older WM_NAME of type STRING is Latin-1 by convention
        // and is decoded as such. A window with neither has an empty name.
        const QByteArray utf8 = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return utf8.isEmpty() ? QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                              : QString::fromUtf8(utf8);
    }

    // Gives 0 when the window is gone or its program set no _NET_WM_PID.
    qint64 processID(xcb_window_t window)
    {
        const QByteArray value = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        if (value.size() != sizeof(quint32))
            return 0;
        quint32 pid = 0;
        std::memcpy(&pid, value.constData(), sizeof pid);
        return pid;
    }

    // The mapped top-level windows of a process, a popover's included.
    QList<xcb_window_t> windowsOfProcess(qint64 pid)
    {
        QList<xcb_window_t> windows = mappedWindows();
        // Windows without a process id count as process 0, so a pid of 0 would select those.
        windows.removeIf([&](xcb_window_t window) { return processID(window) != pid; });
        return windows;
    }

    // Where the window stands on the screen with the frame its window
    // manager draws around it (the _NET_FRAME_EXTENTS it announces).
    std::optional<QRect> frameGeometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return std::nullopt;
        // A window manager usually puts the window inside a frame window, and the geometry's own x
        // and y are relative to that parent. Translating the window's corner 0,0 to the root gives
        // its place on the screen.
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, geometry->root, 0, 0), nullptr);
        std::optional<QRect> frame;
        if (origin)
            frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(origin);
        std::free(geometry);
        const QByteArray extents = property(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        // The four values come as left, right, top, bottom, while adjust() takes left, top, right,
        // bottom. With extents 1, 1, 30, 1, a window of 400x300 at 100,200 gives a frame of
        // 402x331 at 99,170. Without the property the bare window's rectangle is returned.
        if (frame && extents.size() == 4 * qsizetype(sizeof(quint32))) {
            quint32 leftRightTopBottom[4];
            std::memcpy(leftRightTopBottom, extents.constData(), sizeof leftRightTopBottom);
            frame->adjust(-int(leftRightTopBottom[0]), -int(leftRightTopBottom[2]), int(leftRightTopBottom[1]),
                          int(leftRightTopBottom[3]));
        }
        return frame;
    }

    // What a window manager sends when the user clicks the close button.
    void askToClose(xcb_window_t window)
    {
        // This only asks: the program may put a question first or stay open, so callers have to
        // wait for the window to go.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        // No reply is awaited here, so without the flush the message could stay in the
        // connection's buffer.
        xcb_flush(m_connection);
    }

private:
    // The window manager's list of the windows it manages (their frames, not
    // they, are the root's children), else the root's children.
    QList<xcb_window_t> mappedWindows()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        QList<xcb_window_t> candidates = managedWindows(root);
        if (candidates.isEmpty())
            candidates = rootChildren(root);
        QList<xcb_window_t> windows;
        for (xcb_window_t window : candidates) {
            // A window can close between the listing and this request; the reply is then null and
            // the window is left out.
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                windows.append(window);
            std::free(attributes);
        }
        return windows;
    }

    QList<xcb_window_t> managedWindows(xcb_window_t root)
    {
        const QByteArray list = property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        // Each id takes four bytes, so a property of 12 bytes gives three windows.
        QList<xcb_window_t> windows(list.size() / qsizetype(sizeof(xcb_window_t)));
        // (An empty list has no data: memcpy must not be handed its null pointer.)
        if (!windows.isEmpty())
            std::memcpy(windows.data(), list.constData(), size_t(windows.size()) * sizeof(xcb_window_t));
        return windows;
    }

    QList<xcb_window_t> rootChildren(xcb_window_t root)
    {
        QList<xcb_window_t> windows;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return windows;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int index = 0; index < xcb_query_tree_children_length(tree); ++index)
            windows.append(children[index]);
        std::free(tree);
        return windows;
    }

    xcb_atom_t atom(const char *name)
    {
        // With only_if_exists false the server creates a name it doesn't know yet, so
        // XCB_ATOM_NONE comes back only when the request fails.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        // The length is counted in units of four bytes, so at most 16384 bytes are read, or 4096
        // window ids. A property of another type than the one asked for comes back with no value,
        // the same as a missing one.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, false, window, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection;
};

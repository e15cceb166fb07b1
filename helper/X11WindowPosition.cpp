/*
 * Asks the X server, over Qt's own connection, where a window's origin lies on its root window,
 * and scales the answer to Qt's units. Both requests wait for their reply, and if either fails
 * there is no position.
 */
#include "X11WindowPosition.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

std::optional<QPoint> x11WindowPosition(QWindow &window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The handle is checked before winId(), which would otherwise create a native window.
    if (!x11 || !window.handle())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const auto native = xcb_window_t(window.winId());
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, native), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame, so only its root is used and the origin is translated.
    const XcbReply<xcb_translate_coordinates_reply_t> translated(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, native, geometry->root, 0, 0),
                                        nullptr),
        &std::free);
    if (!translated)
        return std::nullopt;
    // X reports device pixels; Qt places windows in device-independent ones.
    const qreal ratio = window.devicePixelRatio();
    return QPoint(qRound(translated->dst_x / ratio), qRound(translated->dst_y / ratio));
}

#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

// A real double click of the left button at a point of a window, whatever
// process shows it. The server stamps each XTEST event with its own time as
// it takes it, so two clicks sent one by one (as xdotool sends them, with
// round trips between) can arrive further apart than the double-click
// interval when the machine is busy; here the move and both clicks go in one
// batch that the server takes at once. Returns false when the server has no
// XTEST or the window is gone.
inline bool sendDoubleClick(xcb_window_t window, int x, int y)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_get_version_reply_t *version = xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr);
    xcb_translate_coordinates_reply_t *onRoot = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, int16_t(x), int16_t(y)), nullptr);
    const bool ready = version && onRoot;
    if (ready) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, onRoot->dst_x, onRoot->dst_y, 0);
        for (int click = 0; click < 2; ++click) {
            xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
    }
    std::free(version);
    std::free(onRoot);
    if (!ready)
        return false;
    // A round trip: the server has taken every event before this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

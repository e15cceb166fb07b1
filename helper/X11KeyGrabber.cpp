/*
 * Turns named key sequences into passive grabs on the X root window and emits the name when its
 * key is pressed. setKey goes from Qt key to keysym to keycode, grabs that under each combination
 * of lock keys and records it in m_grabs; readEvents strips the same lock bits from a key press
 * and looks up the rest there. Instances come from make, which checks the connection and finds the
 * root window first. The destructor gives back the grabs and then the connection.
 */
#include "X11KeyGrabber.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Caps Lock and Num Lock must not stop a shortcut: each is grabbed with and
// without them (Num Lock is Mod2 on every common keymap).
constexpr uint16_t kIgnoredModifierCombinations[]
    = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Has to cover every bit used in the combinations above: readEvents removes these bits before
// comparing, and a lock bit left in would match no recorded grab.
constexpr uint16_t kIgnoredModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

// Alt is taken as Mod1 and Meta as Mod4; other Qt modifiers, such as the keypad's, are dropped.
// Ctrl+Alt gives 4 | 8 = 12.
uint16_t x11ModifiersForQtModifiers(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

struct QtKeyToKeysym
{
    int key;
    uint32_t keysym;
};

// Keys outside Latin-1 (whose Qt codes are the keysyms themselves).
constexpr QtKeyToKeysym kSpecialKeys[] = {
    {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},    {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d},
    {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63}, {Qt::Key_Delete, 0xffff},    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Print, 0xff61},    {Qt::Key_Home, 0xff50},   {Qt::Key_End, 0xff57},       {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},  {Qt::Key_Down, 0xff54},      {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56}, {Qt::Key_Menu, 0xff67},
};

} // namespace

uint32_t X11KeyGrabber::keysymForQtKey(int key)
{
    // Function keys are consecutive in both numberings: F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    // Qt numbers letters by their capitals, while the unshifted key carries the small letter's
    // keysym: Key_C (0x43) gives 0x63. This must precede the Latin-1 range, which would return the
    // capital.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= 0xff)
        return uint32_t(key);
    for (const QtKeyToKeysym &special : kSpecialKeys) {
        if (special.key == key)
            return special.keysym;
    }
    return 0;
}

X11KeyGrabber *X11KeyGrabber::make(QObject *parent)
{
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the object is still disconnected.
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen the display name selects; rem reaches 0 if the server has fewer screens.
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return new X11KeyGrabber(connection, screens.data->root, parent);
}

X11KeyGrabber::X11KeyGrabber(xcb_connection_t *connection, uint32_t root, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_root(root)
    , m_notifier(new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
}

X11KeyGrabber::~X11KeyGrabber()
{
    for (const Grab &grab : std::as_const(m_grabs))
        release(grab);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

uint8_t X11KeyGrabber::keycodeForKeysym(uint32_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const xcb_get_keyboard_mapping_cookie_t cookie = xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(m_connection, cookie, nullptr), &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // The reply is one flat table with perKeycode entries for each key. With a min_keycode of 8
    // and 7 columns, a match at entry 210 is index 30, column 0, so keycode 38. A match in any
    // column counts, and the lowest keycode wins.
    for (int index = 0; index < count; ++index) {
        for (int column = 0; column < perKeycode; ++column) {
            if (keysyms[index * perKeycode + column] == keysym)
                return uint8_t(setup->min_keycode + index);
        }
    }
    return 0;
}

void X11KeyGrabber::release(const Grab &grab)
{
    // Mirrors the grabs made in setKey. The requests are only queued here, so callers flush
    // afterwards.
    for (const uint16_t ignored : kIgnoredModifierCombinations)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | ignored);
}

bool X11KeyGrabber::setKey(const QString &name, const QKeySequence &key)
{
    // The earlier grab goes first, so a failure further down leaves the name without a key, not
    // with its old one.
    if (const auto earlier = m_grabs.constFind(name); earlier != m_grabs.cend()) {
        release(*earlier);
        m_grabs.erase(earlier);
    }
    if (key.isEmpty()) {
        xcb_flush(m_connection);
        return true;
    }
    // Only the first combination of a sequence is used.
    const QKeyCombination combination = key[0];
    const uint8_t keycode = keycodeForKeysym(keysymForQtKey(combination.key()));
    if (keycode == 0) {
        qWarning("Tessellarium Lantern: the key %s has no key code on this keyboard", qPrintable(key.toString()));
        return false;
    }
    const Grab grab{keycode, x11ModifiersForQtModifiers(combination.keyboardModifiers())};
    bool grabbed = true;
    for (const uint16_t ignored : kIgnoredModifierCombinations) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | ignored,
                                                              keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's answer to this grab; an error arrives here if another client
        // already holds the combination.
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            grabbed = false;
            std::free(error);
        }
    }
    if (!grabbed) {
        // Some of the variants may have succeeded. Without giving them back, the key would still
        // be taken in certain lock states though setKey reports failure.
        release(grab);
        xcb_flush(m_connection);
        qWarning("Tessellarium Lantern: %s is taken by another program", qPrintable(key.toString()));
        return false;
    }
    m_grabs.insert(name, grab);
    xcb_flush(m_connection);
    return true;
}

void X11KeyGrabber::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        // The top bit marks events sent by another client, so it is masked off to leave the plain
        // event type.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            continue;
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        // With Num Lock on, Ctrl arrives as 4 | 16 = 20 and is compared as 4.
        const uint16_t modifiers = press->state & ~kIgnoredModifiers;
        for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
            if (grab->keycode == press->detail && grab->modifiers == modifiers) {
                emit activated(grab.key());
                break;
            }
        }
    }
}

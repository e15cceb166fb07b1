/*
 * Detects drags started in any program on the X display by watching who owns the drag-and-drop
 * selection, over a connection separate from Qt's. The factory opens the connection and the
 * constructor subscribes to owner changes; from then on the socket notifier runs readEvents, which
 * hands each new owner to selectionOwnerChanged. That ignores drags whose listed types cannot be
 * read, otherwise starts the button timer and reports the start with the pointer's position. The
 * timer runs followButton until the first button is up, which stops the timer and reports the end.
 */
#include "X11FileDragMonitor.h"

#include "DropHandler.h"
#include "PasteboardItem.h"

#include <QGuiApplication>
#include <QPoint>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <optional>

namespace {

// How often the pointer's button is read while a drag is under way.
constexpr int kDragButtonPollMilliseconds = 30;

Display *x11Display(void *display)
{
    return static_cast<Display *>(display);
}

struct X11PointerState
{
    QPoint position;
    unsigned int buttons = 0;
};

// Where the pointer is on the root window and which buttons are down; none
// when it is on another screen.
std::optional<X11PointerState> queryX11Pointer(Display *display, Window root)
{
    Window rootReturn = 0;
    Window childReturn = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &childReturn, &rootX, &rootY, &windowX, &windowY, &mask))
        return std::nullopt;
    return X11PointerState{QPoint(rootX, rootY), mask};
}

} // namespace

DropPanelStateMachine::FileDragMonitorFactory X11FileDragMonitor::factory()
{
    return [](DropPanelStateMachine::FileDragMonitorCallbacks callbacks)
               -> std::unique_ptr<DropPanelStateMachine::FileDragMonitor> {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        // A null name makes Xlib take the display from the DISPLAY variable. Once open, the
        // connection must be closed by hand if a check fails, since only a constructed monitor
        // closes it in its destructor.
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        int eventBase = 0;
        int errorBase = 0;
        if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
            XCloseDisplay(display);
            return nullptr;
        }
        return std::unique_ptr<X11FileDragMonitor>(new X11FileDragMonitor(display, std::move(callbacks)));
    };
}

X11FileDragMonitor::X11FileDragMonitor(void *display, DropPanelStateMachine::FileDragMonitorCallbacks callbacks)
    : m_display(display)
    , m_callbacks(std::move(callbacks))
{
    Display *x = x11Display(m_display);
    int errorBase = 0;
    // The server assigns extension event numbers at run time, so readEvents needs this base to
    // recognise the selection events.
    XFixesQueryExtension(x, &m_xfixesEventBase, &errorBase);
    m_root = DefaultRootWindow(x);
    m_dndSelection = XInternAtom(x, "XdndSelection", False);
    XFixesSelectSelectionInput(x, m_root, m_dndSelection, XFixesSetSelectionOwnerNotifyMask);
    // Xlib only buffers the subscription and nothing below waits for a reply, so without the flush
    // the server might not hear of it.
    XFlush(x);
    m_notifier = new QSocketNotifier(ConnectionNumber(x), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11FileDragMonitor::readEvents);
    m_buttonTimer = new QTimer(this);
    m_buttonTimer->setInterval(kDragButtonPollMilliseconds);
    connect(m_buttonTimer, &QTimer::timeout, this, &X11FileDragMonitor::followButton);
}

X11FileDragMonitor::~X11FileDragMonitor()
{
    // The notifier watches the connection's descriptor, so it has to go before XCloseDisplay
    // closes that. Left to the QObject parent, it would be deleted only after this body.
    delete m_notifier;
    XCloseDisplay(x11Display(m_display));
}

bool X11FileDragMonitor::typesAreReadable(const QStringList &types)
{
    // Puts the offered types into a trial item and asks it for a match with what DropHandler
    // reads. The other types get empty data, as only their names are known during a drag.
    PasteboardItem item;
    for (const QString &type : types) {
        // A URI list counts with a file in it, which only the drop shows.
        item.dataByType.insert(type, type == PasteboardItem::URIListType ? QByteArray("file:///") : QByteArray());
    }
    return !item.availableTypeFromArray(DropHandler::readableTypes()).isEmpty();
}

void X11FileDragMonitor::readEvents()
{
    Display *x = x11Display(m_display);
    // One wake-up may bring several events, and Xlib may already have moved them from the socket
    // into its own queue, where the notifier cannot see them. The loop therefore runs until
    // nothing is pending.
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == m_xfixesEventBase + XFixesSelectionNotify) {
            const auto &notify = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event);
            if (notify.selection == m_dndSelection && notify.subtype == XFixesSetSelectionOwnerNotify)
                selectionOwnerChanged(notify.owner);
        }
    }
}

void X11FileDragMonitor::selectionOwnerChanged(unsigned long owner)
{
    // The selection was given up without a new owner, so no drag begins.
    if (owner == None)
        return;
    const QStringList types = typeListOfWindow(owner);
    if (!types.isEmpty() && !typesAreReadable(types))
        return;
    std::optional<QPoint> pointer;
    if (const std::optional<X11PointerState> state = queryX11Pointer(x11Display(m_display), m_root)) {
        // X reports device pixels; Qt places windows in device-independent ones.
        const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        // With a ratio of 2, the device position (301, 200) becomes (151, 100), as 150.5 rounds
        // up.
        pointer = QPoint(qRound(state->position.x() / ratio), qRound(state->position.y() / ratio));
    }
    // Starting a running timer restarts it, so a new owner during a followed drag does not lead to
    // a second poll.
    m_buttonTimer->start();
    if (m_callbacks.fileDragStarted)
        m_callbacks.fileDragStarted(pointer);
}

QStringList X11FileDragMonitor::typeListOfWindow(unsigned long window) const
{
    Display *x = x11Display(m_display);
    const Atom typeList = XInternAtom(x, "XdndTypeList", False);
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QStringList types;
    // The length is in 32-bit units, so at most 1024 atoms are read. A window without the property
    // gives no data and so an empty list, which the caller lets through.
    if (XGetWindowProperty(x, window, typeList, 0, 1024, False, XA_ATOM, &actualType, &actualFormat, &count, &remaining,
                           &data)
            != Success
        || !data) {
        return types;
    }
    if (actualType == XA_ATOM && actualFormat == 32) {
        // Xlib delivers 32-bit property items as an array of longs, so they are read as Atom even
        // where that is 64 bits wide.
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long index = 0; index < count; ++index) {
            if (char *name = XGetAtomName(x, atoms[index])) {
                types.append(QString::fromLatin1(name));
                XFree(name);
            }
        }
    }
    XFree(data);
    return types;
}

void X11FileDragMonitor::followButton()
{
    const std::optional<X11PointerState> state = queryX11Pointer(x11Display(m_display), m_root);
    // A pointer that cannot be read counts as released too, so the poll does not go on after it
    // has left this screen.
    if (state && (state->buttons & Button1Mask))
        return;
    m_buttonTimer->stop();
    if (m_callbacks.mouseUp)
        m_callbacks.mouseUp();
}

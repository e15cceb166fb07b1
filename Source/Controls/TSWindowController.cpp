/*
 * Ties a window to its controller from loading to closing. loadWindow() links the two,
 * windowDidLoad() starts following the main and key state, and each change goes through
 * notifiyViewControllersOfStateChangeForWindow() to this controller and then its sub-controllers.
 * Following ends at the close or in the destructor, whichever comes first, and m_observesWindow
 * keeps it from ending twice.
 */
#include "TSWindowController.h"

#include "PLUserDefaults.h"
#include "QKViewController.h"
#include "TSLResponderChain.h"
#include "TSViewController.h"
#include "TSWindow.h"
#include "VLWindowAdditions.h"

#include <QGuiApplication>
#include <QScreen>

TSWindowController::TSWindowController(QObject *parent)
    : QKWindowController(parent)
{
}

TSWindowController::~TSWindowController()
{
    if (isWindowLoaded()) {
        // The window holds its delegate as a plain pointer, so it must be cleared before this
        // object is gone.
        if (auto *window = qobject_cast<TSWindow *>(this->window()))
            window->setDelegate(nullptr);
        unregisterForMainAndKeyChangeNotificationsForWindow(this->window());
    }
}

void TSWindowController::loadWindow()
{
    auto *window = new TSWindow;
    window->setDelegate(this);
    window->setWindowController(this);
    setWindow(window);
}

void TSWindowController::windowDidLoad()
{
    QKWindowController::windowDidLoad();
    registerForMainAndKeyChangeNotificationsForWindow(window());
    // Passes on the state the window has now, without waiting for a first change.
    notifiyViewControllersOfStateChangeForWindow(window());
}

void TSWindowController::windowWillClose(TSWindow *window)
{
    unregisterForMainAndKeyChangeNotificationsForWindow(window);
}

void TSWindowController::updateAppearanceForWindow(QWidget *, bool)
{
}

QObject *TSWindowController::forwardingTargetForAction(const QByteArray &) const
{
    return nullptr;
}

void TSWindowController::centerWindowIfFirstLoad()
{
    // metaObject() is virtual, so each subclass that declares Q_OBJECT gets a key of its own.
    centerWindowIfFirstLoadWithKey(QString::fromLatin1(metaObject()->className()) + QStringLiteral("FirstLoad"));
}

void TSWindowController::centerWindowIfFirstLoadWithKey(const QString &key)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    if (defaults.objectForKey(key).isValid())
        return;
    defaults.setObject(true, key);
    QWidget *window = this->window();
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // In an available area of 1920 by 1040 at the origin, a frame of 800 by 600 lands at (560,
    // 220). move() takes the frame's corner, not that of the contents.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

TSViewController *TSWindowController::rootViewControllerForView(const QWidget *view) const
{
    if (!view || !isWindowLoaded())
        return nullptr;
    QWidget *window = const_cast<TSWindowController *>(this)->window();
    // isAncestorOf() is false across window boundaries, so a view in a dialog opened over this
    // window also gives null.
    if (view == window || !window->isAncestorOf(view))
        return nullptr;
    for (QKViewController *owner = owningViewControllerForView(view); owner; owner = owner->parentViewController()) {
        // The first TSViewController met settles the answer, even when it is null: its
        // rootViewController() climbs the remaining parents itself.
        if (auto *controller = qobject_cast<TSViewController *>(owner))
            return controller->rootViewController();
    }
    return nullptr;
}

void TSWindowController::registerForMainAndKeyChangeNotificationsForWindow(QWidget *window)
{
    m_observesWindow = true;
    // The callback captures this controller, so the registration must not outlive it.
    registerForMainAndKeyStateNotificationsForWindow(
        window, window, [this, window] { notifiyViewControllersOfStateChangeForWindow(window); });
}

void TSWindowController::unregisterForMainAndKeyChangeNotificationsForWindow(QWidget *window)
{
    if (!m_observesWindow)
        return;
    m_observesWindow = false;
    unregisterForMainAndKeyStateNotificationsForWindow(window, window);
}

void TSWindowController::notifiyViewControllersOfStateChangeForWindow(QWidget *window)
{
    const bool active = shouldRenderAsActive(window);
    updateAppearanceForWindow(window, active);
    // The option value is the kit's; it changes nothing of the visit here.
    enumerateSubControllersWithOptions(4, [window, active](QKViewController *controller) {
        // TSWindowStateChange is not a base of QKViewController, so the cast is resolved at run
        // time; controllers that do not adopt it give null and are passed over.
        if (auto *receiver = dynamic_cast<TSWindowStateChange *>(controller))
            receiver->updateAppearanceForWindow(window, active);
    });
}

/*
 * Runs a document window either alone or as one tab of a group. makeKeyAndOrderFront() looks for a
 * visible window with the same tabbing identifier, joins or founds its group and then shows
 * whatever the top-level window is by then. m_tabGroup, changed through setTabGroup(), is what the
 * other methods test to tell the two cases apart. Closing asks the delegate, leaves the group and
 * tells the last remaining tab. The background colour follows the key state and the palette.
 */
#include "TSMainWindow.h"

#include "PLUserDefaults.h"
#include "TSDocumentController.h"
#include "TSMainWindowController.h"
#include "TSMainWindowDelegate.h"
#include "TSMainWindowTabGroup.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <utility>

static constexpr double DefaultResizeTime = 0.2;

static void registerMainWindowDefaults()
{
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults(
            {{TSMainWindow::TSMainWindowNoResizeAnimationsKey, false}});
        return true;
    }();
    Q_UNUSED(registered);
}

TSMainWindow::TSMainWindow(QWidget *parent)
    : TSWindow(parent)
{
    registerMainWindowDefaults();
    updateWindowBackgroundColor();
}

// Clears m_tabGroup before the removal, so a setTabGroup(nullptr) made by the group finds nothing
// to change and returns before it reaches the delegate.
TSMainWindow::~TSMainWindow()
{
    // A window being destroyed tells no delegate that it left its group: its
    // controller, the delegate, may already be gone.
    if (TSMainWindowTabGroup *group = std::exchange(m_tabGroup, nullptr))
        group->removeWindow(this);
}

TSMainWindowDelegate *TSMainWindow::mainWindowDelegate() const
{
    return dynamic_cast<TSMainWindowDelegate *>(delegate());
}

TSMainWindowTabGroup *TSMainWindow::tabGroup() const
{
    return m_tabGroup;
}

QList<TSMainWindow *> TSMainWindow::tabbedWindows() const
{
    return m_tabGroup ? m_tabGroup->windows() : QList<TSMainWindow *>();
}

void TSMainWindow::setSubtitle(const QString &subtitle)
{
    // m_subtitle starts out null, so even a first empty subtitle is stored and emitted. From then
    // on it is never null, and setting equal text emits nothing.
    const QString shown = subtitle.isNull() ? QString(QLatin1String("")) : subtitle;
    if (shown == m_subtitle && !m_subtitle.isNull())
        return;
    m_subtitle = shown;
    emit subtitleChanged(m_subtitle);
}

double TSMainWindow::animationResizeTime(const QRect &) const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSMainWindowNoResizeAnimationsKey) ? 0 : DefaultResizeTime;
}

// A window without an identifier, or already in a group, joins nothing. Visibility is asked of the
// candidate's window(), because a background tab is not visible itself while the window that holds
// it is.
TSMainWindow *TSMainWindow::visibleWindowToTabWith() const
{
    if (m_tabbingIdentifier.isEmpty() || m_tabGroup)
        return nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *other = qobject_cast<TSMainWindow *>(widget);
        if (!other || other == this || other->isClosing() || other->m_tabbingIdentifier != m_tabbingIdentifier)
            continue;
        if (other->window()->isVisible())
            return other;
    }
    return nullptr;
}

void TSMainWindow::makeKeyAndOrderFront()
{
    if (auto *controller = qobject_cast<TSMainWindowController *>(windowController());
        controller && controller->document())
        TSDocumentController::sharedDocumentController().setMostRecentlyUsedStillExistingDocument(
            controller->document());
    if (TSMainWindow *host = visibleWindowToTabWith()) {
        TSMainWindowTabGroup *group = host->m_tabGroup ? host->m_tabGroup.data() : new TSMainWindowTabGroup(host);
        group->addWindow(this);
    }
    // Read after the joining above, since the top-level window of a tab is its group's and no
    // longer this one.
    QWidget *frontWindow = window();
    if (m_tabGroup)
        m_tabGroup->selectWindow(this);
    frontWindow->show();
    frontWindow->raise();
    frontWindow->activateWindow();
    if (TSMainWindowDelegate *delegate = mainWindowDelegate())
        delegate->windowDidOrderFrontInTab(this, !tabbedWindows().isEmpty());
    updateWindowBackgroundColor();
}

bool TSMainWindow::isKeyWindow() const
{
    return isActiveWindow() && (!m_tabGroup || m_tabGroup->selectedWindow() == this);
}

void TSMainWindow::updateWindowBackgroundColor()
{
    const QPalette palette = QApplication::palette();
    const QColor color = isKeyWindow() ? customWindowBackgroundColor(palette) : palette.color(QPalette::Window);
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // The paint event fills all it is asked to paint with an opaque colour:
    // Qt's own fill of the window's background beneath it would paint every
    // pixel of each window repaint twice.
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    update();
}

void TSMainWindow::setTabAccessoryView(QWidget *view)
{
    if (m_tabAccessoryView == view)
        return;
    m_tabAccessoryView = view;
    if (m_tabGroup) {
        m_tabGroup->updateTabAccessoryView(this);
        return;
    }
    if (view) {
        view->hide();
        view->setParent(this);
    }
}

bool TSMainWindow::event(QEvent *event)
{
    const bool handled = TSWindow::event(event);
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationPaletteChange:
        updateWindowBackgroundColor();
        break;
    default:
        break;
    }
    return handled;
}

void TSMainWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_backgroundColor);
}

void TSMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_isClosing) {
        event->accept();
        return;
    }
    if (TSMainWindowDelegate *delegate = mainWindowDelegate(); delegate && !delegate->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    // Set once the delegate has agreed. A further close event is then accepted at the top, without
    // asking the delegate or telling the other tab again.
    m_isClosing = true;
    // Taken while the window is still in its group, as tabbedWindows() is empty afterwards. With
    // exactly two tabs the other one is remembered and told at the end; with three or more nobody
    // is told.
    const QList<TSMainWindow *> tabbed = tabbedWindows();
    TSMainWindow *remaining = nullptr;
    if (tabbed.size() == 2)
        remaining = tabbed.first() == this ? tabbed.last() : tabbed.first();
    TSWindow::closeEvent(event);
    if (m_tabGroup)
        m_tabGroup->removeWindow(this);
    if (remaining) {
        if (TSMainWindowDelegate *delegate = remaining->mainWindowDelegate())
            delegate->lastWindowInTabDidClose();
    }
}

// Only leaving is reported: joining, or moving straight from one group to another, is not.
// m_tabGroup is already null when the delegate hears of it, so tabGroup() and isKeyWindow() answer
// for the new state.
void TSMainWindow::setTabGroup(TSMainWindowTabGroup *group)
{
    if (m_tabGroup == group)
        return;
    TSMainWindowTabGroup *left = std::exchange(m_tabGroup, group);
    if (group)
        return;
    if (TSMainWindowDelegate *delegate = mainWindowDelegate())
        delegate->windowDidLeaveTabGroup(this, left);
}

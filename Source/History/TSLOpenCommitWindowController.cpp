/*
 * Hosts the commit lookup in one shared window and feeds it from the clipboard. Each time the
 * window becomes active, the event filter set up in windowDidLoad() calls checkPasteboard(), which
 * passes a possible hash on to the content controller's lookup().
 */
#include "TSLOpenCommitWindowController.h"

#include "TSLAnalytics.h"
#include "TSLHexUtils.h"
#include "TSLOpenCommitViewController.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>

TSLOpenCommitWindowController &TSLOpenCommitWindowController::sharedWindowController()
{
    // Lives as long as the application; its window goes with it.
    static auto *shared = new TSLOpenCommitWindowController(qApp);
    return *shared;
}

TSLOpenCommitWindowController::TSLOpenCommitWindowController(QObject *parent)
    : TSWindowController(parent)
    , m_contentViewController(new TSLOpenCommitViewController(this))
{
}

void TSLOpenCommitWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    QWidget *window = this->window();
    window->setWindowTitle(WindowTitle);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(m_contentViewController->view());
    addViewController(m_contentViewController);
    // Activation events are delivered to the window, not to this controller; without the filter
    // the clipboard would not be read on activation, and showWindow() relies on that too.
    window->installEventFilter(this);
}

void TSLOpenCommitWindowController::showWindow()
{
    QWidget *window = this->window();
    window->show();
    window->raise();
    window->activateWindow();
}

bool TSLOpenCommitWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate)
        checkPasteboard();
    return TSWindowController::eventFilter(watched, event);
}

void TSLOpenCommitWindowController::checkPasteboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    const bool potentialHash = isPotentialGitSHA1CommitHash(text);
    // Other text leaves the field and the last result as they were. Analytics gets only the yes or
    // no, not the text.
    if (potentialHash)
        m_contentViewController->lookup(text);
    TSLAnalytics::sharedAnalytics().trackLookupCommitShown(potentialHash);
}

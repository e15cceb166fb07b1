#pragma once

#include "TSWindowDelegate.h"

#include <QUrl>

class TSMainWindow;
class TSMainWindowTabGroup;

// What a document window tells its delegate about its tabs. Every message is
// optional: the empty bodies stand for a delegate that does not implement
// them. Main thread only.
class TSMainWindowDelegate : public virtual TSWindowDelegate
{
public:
    // Asked before the window closes; false keeps it open (the delegate may close it later).
    virtual bool windowShouldClose(TSMainWindow *window) { return true; }
    // The window came to the front; tabbed says whether it shares a window with other tabs.
    virtual void windowDidOrderFrontInTab(TSMainWindow *window, bool tabbed) { }
    // The window no longer belongs to a tab group; group is the one it belongs to now (none).
    virtual void windowDidLeaveTabGroup(TSMainWindow *window, TSMainWindowTabGroup *group) { }
    // Sent to the window left alone after the other of two tabs closed.
    virtual void lastWindowInTabDidClose() { }
    // The document file the window shows, for accessibility.
    virtual QUrl accessibilityDocumentURLForWindow(TSMainWindow *window) { return {}; }
};

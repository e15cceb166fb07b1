#pragma once

class QWidget;

// What the inspector sidebar asks of the view controller that holds it (the
// comparison and the single-file viewer): where the sidebar goes, whether it
// may animate, and what to do around its changes. Main thread only.
class TSInspectorSidebarHost
{
public:
    virtual ~TSInspectorSidebarHost() = default;

    // Puts the sidebar beside the content when it opens (nothing when it is there already).
    virtual void placeInspectorSidebar(QWidget *sidebar) = 0;
    // Takes the closed sidebar out of the content's slot, where the host has one.
    virtual void removeInspectorSidebar(QWidget *sidebar) = 0;
    // A view not laid out yet opens at once.
    virtual bool canAnimateInspectorSidebar() const = 0;
    // Told around every animated change of the sidebar, so that heavy content can pause.
    virtual void setInspectorContentAnimationActive(bool active) = 0;
    // After each opening or closing: the key-view loop and the toolbar follow.
    virtual void inspectorSidebarDidChange() = 0;
};

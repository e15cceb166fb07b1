#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TSChangesetDocumentViewController;
class TSLToolbarItemGroup;
class TSLWindowToolbarItem;

// The sidebar-mode group of a changeset window's toolbar: a file-mode segment
// with its menu and a segment for the commit history (for a live working
// copy, its options). Makes the group and keeps its pictures, labels,
// enabled state and selection in line with the window. Made and owned by the
// window's content controller; main thread only.
class TSChangesetSidebarModeControl : public QObject
{
    Q_OBJECT

public:
    // The second segment's picture and tool tip for a live working copy.
    struct WorkingCopyGlyph
    {
        QString symbolName;
        QString toolTip;
    };
    static WorkingCopyGlyph workingCopyGlyph(bool paused, bool notifiesFileChanges, bool notifiesSourceControlChanges);
    // The view that shows a toolbar item: its own view, else the button a group made for it.
    static QWidget *toolbarItemView(TSLWindowToolbarItem *item, TSLToolbarItemGroup *group);

    explicit TSChangesetSidebarModeControl(TSChangesetDocumentViewController &window);

    TSLWindowToolbarItem *makeSidebarModeGroup();
    // The group in the window's toolbar; none without a changeset sidebar.
    TSLToolbarItemGroup *findSidebarModeToolbarGroupItem() const;
    // Brings the group in line with the window: the group in the window's toolbar, or the one given.
    void updateSidebarModeControl();
    void updateSidebarModeControl(TSLToolbarItemGroup *group);

private:
    void updateLiveWorkingCopySubitem(TSLWindowToolbarItem *subitem) const;

    TSChangesetDocumentViewController &m_window;
    QPointer<TSLWindowToolbarItem> m_sidebarFileModeMenuToolbarItem;
};

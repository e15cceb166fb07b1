/*
 * Builds a toolbar group of two segments and keeps it matching its window. makeSidebarModeGroup
 * assembles the segments and hands the new group to updateSidebarModeControl, so creation and
 * later refreshes follow the same rules. The update reads the window and the working-copy source
 * afresh; the only state kept here is the window reference and a weak pointer to the file-mode
 * item. A segment's current text or tool tip records what it last showed, which lets a refresh
 * skip unchanged pictures. Nothing here listens for changes of mode, collapse or history, so a
 * refresh has to be asked for.
 */
#include "TSChangesetSidebarModeControl.h"

#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSDocumentWindowController.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The segment titles are also compared as state: updateSidebarModeControl takes an equal text to
// mean that icon and tool tip are current. The two titles a segment switches between must
// therefore stay different.
const QString ChangesetFileListTitle = QStringLiteral("File List");
const QString ChangesetFileOutlineTitle = QStringLiteral("File Outline");
const QString ChangesetShowFilesTitle = QStringLiteral("Show Files");
const QString ChangesetShowFileListToolTip = QStringLiteral("Show File List");
const QString ChangesetShowFileOutlineToolTip = QStringLiteral("Show File Outline");
const QString ChangesetShowCommitHistoryTitle = QStringLiteral("Show Commit History");
const QString ChangesetCommitHistoryTitle = QStringLiteral("Commit History");
const QString ChangesetCommitDetailsTitle = QStringLiteral("Commit Details");
const QString ChangesetToggleCommitHistoryToolTip = QStringLiteral("Toggle Commit History");
const QString ChangesetToggleCommitDetailsToolTip = QStringLiteral("Toggle Commit Details");
const QString ChangesetWorkingCopyOptionsTitle = QStringLiteral("Working Copy Options");
const QString ChangesetLiveGroupLabel = QStringLiteral("Show Files or Working Copy Options");
const QString ChangesetHistoryGroupLabel = QStringLiteral("Show Files or Commit History");

QIcon changesetToolbarIcon(const QString &symbolName)
{
    return TSLSymbolImage::iconForSymbol(symbolName);
}

} // namespace

TSChangesetSidebarModeControl::TSChangesetSidebarModeControl(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
{
}

// Pausing wins over both notification flags, so paused with file changes on still gives the
// slashed, filled bell. The three tool tips must differ from one another, because
// updateLiveWorkingCopySubitem tells the states apart by tool tip alone.
TSChangesetSidebarModeControl::WorkingCopyGlyph
TSChangesetSidebarModeControl::workingCopyGlyph(bool paused, bool notifiesFileChanges,
                                                bool notifiesSourceControlChanges)
{
    if (paused)
        return {QStringLiteral("bell.slash.fill"), QStringLiteral("Live updates paused")};
    if (notifiesFileChanges || notifiesSourceControlChanges)
        return {QStringLiteral("bell.badge"), QStringLiteral("Working copy notification options")};
    return {QStringLiteral("bell.slash"), QStringLiteral("Working copy notifications turned off")};
}

// The file-mode menu: its items act at once on the window's content controller.
static QMenu *newChangesetFileModeMenu(TSChangesetDocumentViewController *controller)
{
    // The menu has no parent, so its caller must see to its deletion; makeSidebarModeGroup ties it
    // to the toolbar item.
    auto *menu = new QMenu(QStringLiteral("File Mode"));
    const QString titles[] = {ChangesetFileListTitle, ChangesetFileOutlineTitle};
    // The tag is both the index into the titles and the view mode: 0 is the list and 1 the
    // outline, the same value that sidebarViewMode() is compared with below. Reordering the titles
    // would break that match.
    for (int tag = 0; tag < 2; ++tag) {
        QAction *item = menu->addAction(titles[tag]);
        TSSetMenuItemTag(item, tag);
        item->setProperty(TSLActionPropertyName, QByteArray("sidebarViewModeAction"));
        QObject::connect(item, &QAction::triggered, controller,
                         [controller, item] { controller->sidebarViewModeAction(item); });
    }
    // Enabled states are worked out each time the menu is about to open, so they need no upkeep
    // while it is closed.
    QObject::connect(menu, &QMenu::aboutToShow, controller, [controller, menu] {
        for (QAction *item : menu->actions())
            item->setEnabled(controller->validateMenuItem(item));
    });
    return menu;
}

// Tries the most specific source first: the item's own view, then the group's button, then the
// first widget the action was added to. The result is null for a null item or when none of these
// exists, so callers have to check it.
QWidget *TSChangesetSidebarModeControl::toolbarItemView(TSLWindowToolbarItem *item, TSLToolbarItemGroup *group)
{
    if (!item)
        return nullptr;
    if (item->view())
        return item->view();
    if (group) {
        // An item outside the group gives index -1. The lookup result is used only when it is a
        // button, otherwise the search goes on with the associated widgets.
        const int index = int(group->subitems().indexOf(item));
        if (QToolButton *button = group->buttonForSubitemAtIndex(index))
            return button;
    }
    for (QObject *object : item->associatedObjects()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return widget;
    }
    return nullptr;
}

// Returns a new group that is not yet in a toolbar. Whether the window has a live source decides
// the second segment's first look and the group's label, which later updates do not change.
TSLWindowToolbarItem *TSChangesetSidebarModeControl::makeSidebarModeGroup()
{
    const bool live = m_window.liveWorkingCopySource() != nullptr;
    auto *fileMode
        = new TSLWindowToolbarItem(TSChangesetDocumentViewController::TSChangesetToolbarFileModeSubitemIdentifier);
    const bool outline = m_window.sidebarViewMode() == 1;
    fileMode->setIcon(
        changesetToolbarIcon(outline ? QStringLiteral("list.bullet.indent") : QStringLiteral("list.bullet")));
    fileMode->setText(outline ? ChangesetFileOutlineTitle : ChangesetFileListTitle);
    QMenu *fileModeMenu = newChangesetFileModeMenu(&m_window);
    // QAction::setMenu does not take ownership, so the parentless menu is deleted once its item is
    // destroyed.
    QObject::connect(fileMode, &QObject::destroyed, fileModeMenu, &QObject::deleteLater);
    fileMode->setMenu(fileModeMenu);
    fileMode->setTarget(&m_window);
    fileMode->setActionName("toggleFileModeToolbarPrimary");
    fileMode->setLabel(ChangesetShowFilesTitle);
    fileMode->setToolTip(ChangesetShowFilesTitle);
    // Tags are not segment positions: files carry 0 and history carries 2, although the history
    // segment sits at index 1.
    TSSetMenuItemTag(fileMode, 0);
    m_sidebarFileModeMenuToolbarItem = fileMode;

    auto *history
        = new TSLWindowToolbarItem(TSChangesetDocumentViewController::TSChangesetToolbarCommitHistorySubitemIdentifier);
    if (live) {
        // This call supplies icon, text and tool tip from the current notification settings, which
        // leaves only the label to set here.
        updateLiveWorkingCopySubitem(history);
        history->setLabel(ChangesetWorkingCopyOptionsTitle);
    } else {
        history->setIcon(changesetToolbarIcon(QStringLiteral("clock")));
        history->setText(ChangesetCommitHistoryTitle);
        history->setLabel(ChangesetShowCommitHistoryTitle);
        history->setToolTip(ChangesetShowCommitHistoryTitle);
    }
    history->setTarget(&m_window);
    history->setActionName("toggleCommitHistory");
    TSSetMenuItemTag(history, 2);
    history->setBordered(true);

    auto *group = new TSLToolbarItemGroup(
        TSChangesetDocumentViewController::TSChangesetToolbarCommitHistoryItemIdentifier, {fileMode, history});
    group->setBordered(true);
    group->setSelectionMode(TSLToolbarItemGroup::SelectOne);
    const QString label = live ? ChangesetLiveGroupLabel : ChangesetHistoryGroupLabel;
    group->setLabel(label);
    group->setToolTip(label);
    // The menu comes up when the button is held; a click shows the files.
    if (QToolButton *button = group->buttonForSubitemAtIndex(0))
        button->setPopupMode(QToolButton::DelayedPopup);
    // The group is passed explicitly because findSidebarModeToolbarGroupItem could not find it
    // before it is installed. Enabled state and selection are thus right before it is first shown.
    updateSidebarModeControl(group);
    return group;
}

// Does nothing while the tool tip already matches the glyph, which spares rebuilding the icon on
// each refresh. Anything else that sets this item's tool tip would defeat the comparison.
void TSChangesetSidebarModeControl::updateLiveWorkingCopySubitem(TSLWindowToolbarItem *subitem) const
{
    const WorkingCopyGlyph glyph = workingCopyGlyph(TSWorkingCopyChangesetSource::isPaused(),
                                                    TSWorkingCopyChangesetSource::notifiesFileChanges(),
                                                    TSWorkingCopyChangesetSource::notifiesSourceControlChanges());
    if (subitem->toolTip() == glyph.toolTip)
        return;
    subitem->setIcon(changesetToolbarIcon(glyph.symbolName));
    subitem->setText(ChangesetWorkingCopyOptionsTitle);
    subitem->setToolTip(glyph.toolTip);
}

// Walks from the window's document to its installed toolbar and gives null as soon as a link is
// absent, for example before the toolbar is installed. A hidden group counts as absent too, so it
// is not refreshed while invisible.
TSLToolbarItemGroup *TSChangesetSidebarModeControl::findSidebarModeToolbarGroupItem() const
{
    if (!m_window.allowsChangesetSidebar())
        return nullptr;
    TSDocument *document = m_window.document();
    TSDocumentWindowController *windowController = document ? document->windows().documentWindowController() : nullptr;
    QToolBar *toolbar = windowController ? windowController->installedToolbar() : nullptr;
    if (!toolbar)
        return nullptr;
    for (QAction *item : toolbar->actions()) {
        if (item->isVisible()
            && item->objectName() == TSChangesetDocumentViewController::TSChangesetToolbarCommitHistoryItemIdentifier)
            return qobject_cast<TSLToolbarItemGroup *>(item);
    }
    return nullptr;
}

void TSChangesetSidebarModeControl::updateSidebarModeControl()
{
    if (TSLToolbarItemGroup *group = findSidebarModeToolbarGroupItem())
        updateSidebarModeControl(group);
}

void TSChangesetSidebarModeControl::updateSidebarModeControl(TSLToolbarItemGroup *group)
{
    // History needs both conditions: the window can show it, and its control is not hidden for
    // want of commits.
    const bool historyAvailable = m_window.commitHistory().canShowChangesetCommitHistory()
        && !m_window.commitHistory().isCommitHistoryControlHiddenForNoCommits();
    const bool collapsed = m_window.isSidebarCollapsed();
    const bool live = m_window.liveWorkingCopySource() != nullptr;
    const QList<TSLWindowToolbarItem *> subitems = group->subitems();
    if (!subitems.isEmpty()) {
        TSLWindowToolbarItem *fileMode = subitems[0];
        const bool outline = m_window.sidebarViewMode() == 1;
        const QString label = outline ? ChangesetFileOutlineTitle : ChangesetFileListTitle;
        if (fileMode->text() != label) {
            const QIcon icon
                = changesetToolbarIcon(outline ? QStringLiteral("list.bullet.indent") : QStringLiteral("list.bullet"));
            fileMode->setIcon(icon);
            fileMode->setText(label);
            fileMode->setToolTip(outline ? ChangesetShowFileOutlineToolTip : ChangesetShowFileListToolTip);
            // The remembered item gets the same icon, which matters when the group passed in holds
            // a different file-mode item from the last one made.
            if (m_sidebarFileModeMenuToolbarItem)
                m_sidebarFileModeMenuToolbarItem->setIcon(icon);
        }
        if (!fileMode->isEnabled())
            fileMode->setEnabled(true);
    }
    // For a live working copy the segment stands for options, so its enabled state does not depend
    // on commit history.
    if (!live && subitems.size() >= 2)
        subitems[1]->setEnabled(historyAvailable);
    if (group->isNavigational() != collapsed)
        group->setNavigational(collapsed);
    // Index -1 means no segment is selected, which is the case whenever the sidebar is collapsed.
    // An open sidebar selects 1 for history and 0 otherwise; a live working copy never selects 1.
    if (subitems.size() >= 2) {
        int selectedIndex = 0;
        if (live) {
            updateLiveWorkingCopySubitem(subitems[1]);
            selectedIndex = collapsed ? -1 : 0;
        } else {
            const bool single = m_window.commitHistory().commitHistoryKnownSingleCommitWithoutContext();
            const QString label = single ? ChangesetCommitDetailsTitle : ChangesetCommitHistoryTitle;
            if (subitems[1]->text() != label) {
                subitems[1]->setIcon(
                    changesetToolbarIcon(single ? QStringLiteral("info.bubble") : QStringLiteral("clock")));
                subitems[1]->setText(label);
                subitems[1]->setToolTip(single ? ChangesetToggleCommitDetailsToolTip
                                               : ChangesetToggleCommitHistoryToolTip);
            }
            selectedIndex = collapsed
                ? -1
                : (m_window.activeControlMode() == TSChangesetDocumentViewController::CommitHistoryControlMode ? 1 : 0);
        }
        // Writing only on a difference avoids needless changes to the buttons. Both segments are
        // then set one by one, so -1 clears both, while 1 clears the first and marks the second.
        if (selectedIndex != group->selectedIndex()) {
            group->setSelectedIndex(selectedIndex);
            group->setSelectedAtIndex(selectedIndex == 0, 0);
            group->setSelectedAtIndex(selectedIndex == 1, 1);
        }
    }
    // An open sidebar must not stay on a history that is no longer available, so it falls back to
    // the files. A collapsed one keeps its mode.
    if (!historyAvailable && !collapsed
        && m_window.sidebarMode() == TSChangesetDocumentViewController::CommitHistorySidebarMode)
        m_window.setSidebarMode(TSChangesetDocumentViewController::FilesSidebarMode);
}

#include "TSChangesetDocumentViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSDocumentWindowController.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetTabViewController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowToolbarComposition.h"
#include "TSScopeLoadingViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QMenu>
#include <QToolButton>

using ChangesetToolbarComposition = TSMainWindowToolbarComposition;

namespace {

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

TSChangesetDocumentViewController::WorkingCopyGlyph
TSChangesetDocumentViewController::workingCopyGlyph(bool paused, bool notifiesFileChanges,
                                                    bool notifiesSourceControlChanges)
{
    if (paused)
        return {QStringLiteral("bell.slash.fill"), QStringLiteral("Live updates paused")};
    if (notifiesFileChanges || notifiesSourceControlChanges)
        return {QStringLiteral("bell.badge"), QStringLiteral("Working copy notification options")};
    return {QStringLiteral("bell.slash"), QStringLiteral("Working copy notifications turned off")};
}

std::shared_ptr<TSWorkingCopyChangesetSource> TSChangesetDocumentViewController::liveWorkingCopySource() const
{
    const TSChangesetDocument *document = changesetDocument();
    return document ? std::dynamic_pointer_cast<TSWorkingCopyChangesetSource>(document->source()) : nullptr;
}

QStringList TSChangesetDocumentViewController::toolbarLeadingItemIdentifiers(QToolBar *) const
{
    const bool collapsed = isSidebarCollapsed();
    QStringList identifiers;
    if (allowsChangesetSidebar()) {
        if (!collapsed)
            identifiers << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
        if (m_commitSummary->commitSummaryCanRun())
            identifiers << TSChangesetToolbarSummarizeItemIdentifier;
        identifiers << TSChangesetToolbarCommitHistoryItemIdentifier;
    } else {
        identifiers << TSChangesetToolbarCommitHistoryItemIdentifier
                    << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
        if (collapsed)
            return identifiers;
    }
    if (!collapsed)
        identifiers << ChangesetToolbarComposition::NSToolbarSidebarTrackingSeparatorItemIdentifier;
    identifiers << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
    return identifiers;
}

QStringList TSChangesetDocumentViewController::toolbarCenterItemIdentifiers(QToolBar *) const
{
    QStringList identifiers;
    if (showsFileInfoButton())
        identifiers << TSLToolbar::TSToolbarFilesInfoIdentifier;
    if (showsSharingButton())
        identifiers << TSToolbarShareItemIdentifier;
    if (!identifiers.isEmpty())
        identifiers.prepend(ToolbarSpaceItemIdentifier);
    return identifiers;
}

QStringList TSChangesetDocumentViewController::toolbarTrailingItemIdentifiers(QToolBar *) const
{
    if (!showsPixelInspectorButton())
        return {};
    return {ToolbarSpaceItemIdentifier, TSLToolbar::TSToolbarPixelInspectorItemIdentifier};
}

QAction *TSChangesetDocumentViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier == TSChangesetToolbarCommitHistoryItemIdentifier)
        return allowsChangesetSidebar() ? makeSidebarModeGroup() : nullptr;
    if (identifier == TSChangesetToolbarSummarizeItemIdentifier) {
        auto *summarize = new TSLWindowToolbarItem(identifier, toolbar);
        summarize->setIcon(changesetToolbarIcon(QStringLiteral("text.line.3.summary")));
        summarize->setText(QStringLiteral("Summarize"));
        summarize->setLabel(QStringLiteral("Summarize"));
        summarize->setToolTip(QStringLiteral("Summarize Commits"));
        summarize->setTarget(this);
        summarize->setActionName("toggleCommitSummary");
        summarize->setBordered(true);
        summarize->setAutovalidates(false);
        return summarize;
    }
    return TSDocumentViewController::toolbarItemForItemIdentifier(toolbar, identifier);
}

// The file-mode menu: its items act at once on this controller.
static QMenu *newChangesetFileModeMenu(TSChangesetDocumentViewController *controller)
{
    auto *menu = new QMenu(QStringLiteral("File Mode"));
    const QString titles[] = {ChangesetFileListTitle, ChangesetFileOutlineTitle};
    for (int tag = 0; tag < 2; ++tag) {
        QAction *item = menu->addAction(titles[tag]);
        TSSetMenuItemTag(item, tag);
        item->setProperty(TSLActionPropertyName, QByteArray("sidebarViewModeAction"));
        QObject::connect(item, &QAction::triggered, controller,
                         [controller, item] { controller->sidebarViewModeAction(item); });
    }
    QObject::connect(menu, &QMenu::aboutToShow, controller, [controller, menu] {
        for (QAction *item : menu->actions())
            item->setEnabled(controller->validateMenuItem(item));
    });
    return menu;
}

TSLWindowToolbarItem *TSChangesetDocumentViewController::makeSidebarModeGroup()
{
    const bool live = liveWorkingCopySource() != nullptr;
    auto *fileMode = new TSLWindowToolbarItem(TSChangesetToolbarFileModeSubitemIdentifier);
    const bool outline = m_sidebarViewMode == 1;
    fileMode->setIcon(
        changesetToolbarIcon(outline ? QStringLiteral("list.bullet.indent") : QStringLiteral("list.bullet")));
    fileMode->setText(outline ? ChangesetFileOutlineTitle : ChangesetFileListTitle);
    QMenu *fileModeMenu = newChangesetFileModeMenu(this);
    QObject::connect(fileMode, &QObject::destroyed, fileModeMenu, &QObject::deleteLater);
    fileMode->setMenu(fileModeMenu);
    fileMode->setTarget(this);
    fileMode->setActionName("toggleFileModeToolbarPrimary");
    fileMode->setLabel(ChangesetShowFilesTitle);
    fileMode->setToolTip(ChangesetShowFilesTitle);
    TSSetMenuItemTag(fileMode, 0);
    m_sidebarFileModeMenuToolbarItem = fileMode;

    auto *history = new TSLWindowToolbarItem(TSChangesetToolbarCommitHistorySubitemIdentifier);
    if (live) {
        updateLiveWorkingCopySubitem(history);
        history->setLabel(ChangesetWorkingCopyOptionsTitle);
    } else {
        history->setIcon(changesetToolbarIcon(QStringLiteral("clock")));
        history->setText(ChangesetCommitHistoryTitle);
        history->setLabel(ChangesetShowCommitHistoryTitle);
        history->setToolTip(ChangesetShowCommitHistoryTitle);
    }
    history->setTarget(this);
    history->setActionName("toggleCommitHistory");
    TSSetMenuItemTag(history, 2);
    history->setBordered(true);

    auto *group = new TSLToolbarItemGroup(TSChangesetToolbarCommitHistoryItemIdentifier, {fileMode, history});
    group->setBordered(true);
    group->setSelectionMode(TSLToolbarItemGroup::SelectOne);
    const QString label = live ? ChangesetLiveGroupLabel : ChangesetHistoryGroupLabel;
    group->setLabel(label);
    group->setToolTip(label);
    // The menu comes up when the button is held; a click shows the files.
    if (QToolButton *button = group->buttonForSubitemAtIndex(0))
        button->setPopupMode(QToolButton::DelayedPopup);
    updateSidebarModeControl(group);
    return group;
}

void TSChangesetDocumentViewController::updateLiveWorkingCopySubitem(TSLWindowToolbarItem *subitem) const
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

TSLToolbarItemGroup *TSChangesetDocumentViewController::findSidebarModeToolbarGroupItem() const
{
    if (!allowsChangesetSidebar())
        return nullptr;
    TSDocument *document = this->document();
    TSDocumentWindowController *windowController = document ? document->documentWindowController() : nullptr;
    QToolBar *toolbar = windowController ? windowController->installedToolbar() : nullptr;
    if (!toolbar)
        return nullptr;
    for (QAction *item : toolbar->actions()) {
        if (item->isVisible() && item->objectName() == TSChangesetToolbarCommitHistoryItemIdentifier)
            return qobject_cast<TSLToolbarItemGroup *>(item);
    }
    return nullptr;
}

void TSChangesetDocumentViewController::updateSidebarModeControl()
{
    if (TSLToolbarItemGroup *group = findSidebarModeToolbarGroupItem())
        updateSidebarModeControl(group);
}

void TSChangesetDocumentViewController::updateSidebarModeControl(TSLToolbarItemGroup *group)
{
    const bool historyAvailable = m_commitHistory->canShowChangesetCommitHistory()
        && !m_commitHistory->isCommitHistoryControlHiddenForNoCommits();
    const bool collapsed = isSidebarCollapsed();
    const bool live = liveWorkingCopySource() != nullptr;
    const QList<TSLWindowToolbarItem *> subitems = group->subitems();
    if (!subitems.isEmpty()) {
        TSLWindowToolbarItem *fileMode = subitems[0];
        const bool outline = m_sidebarViewMode == 1;
        const QString label = outline ? ChangesetFileOutlineTitle : ChangesetFileListTitle;
        if (fileMode->text() != label) {
            const QIcon icon
                = changesetToolbarIcon(outline ? QStringLiteral("list.bullet.indent") : QStringLiteral("list.bullet"));
            fileMode->setIcon(icon);
            fileMode->setText(label);
            fileMode->setToolTip(outline ? ChangesetShowFileOutlineToolTip : ChangesetShowFileListToolTip);
            if (m_sidebarFileModeMenuToolbarItem)
                m_sidebarFileModeMenuToolbarItem->setIcon(icon);
        }
        if (!fileMode->isEnabled())
            fileMode->setEnabled(true);
    }
    if (!live && subitems.size() >= 2)
        subitems[1]->setEnabled(historyAvailable);
    if (group->isNavigational() != collapsed)
        group->setNavigational(collapsed);
    if (subitems.size() >= 2) {
        int selectedIndex = 0;
        if (live) {
            updateLiveWorkingCopySubitem(subitems[1]);
            selectedIndex = collapsed ? -1 : 0;
        } else {
            const bool single = m_commitHistory->commitHistoryKnownSingleCommitWithoutContext();
            const QString label = single ? ChangesetCommitDetailsTitle : ChangesetCommitHistoryTitle;
            if (subitems[1]->text() != label) {
                subitems[1]->setIcon(
                    changesetToolbarIcon(single ? QStringLiteral("info.bubble") : QStringLiteral("clock")));
                subitems[1]->setText(label);
                subitems[1]->setToolTip(single ? ChangesetToggleCommitDetailsToolTip
                                               : ChangesetToggleCommitHistoryToolTip);
            }
            selectedIndex = collapsed ? -1 : (activeControlMode() == CommitHistoryControlMode ? 1 : 0);
        }
        if (selectedIndex != group->selectedIndex()) {
            group->setSelectedIndex(selectedIndex);
            group->setSelectedAtIndex(selectedIndex == 0, 0);
            group->setSelectedAtIndex(selectedIndex == 1, 1);
        }
    }
    if (!historyAvailable && !collapsed && m_sidebarMode == CommitHistorySidebarMode)
        setSidebarMode(FilesSidebarMode);
}

bool TSChangesetDocumentViewController::validateToolbarItem(QAction *item)
{
    const QString identifier = item->objectName();
    if (identifier == TSChangesetToolbarCommitHistoryItemIdentifier) {
        m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
        if (!allowsChangesetSidebar())
            return m_commitHistory->canShowChangesetCommitHistory();
        updateSidebarModeControl();
        return true;
    }
    if (identifier == TSChangesetToolbarFileModeSubitemIdentifier) {
        updateSidebarModeControl();
        return true;
    }
    if (identifier == TSChangesetToolbarCommitHistorySubitemIdentifier) {
        m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
        updateSidebarModeControl();
        return liveWorkingCopySource() != nullptr || m_commitHistory->canShowChangesetCommitHistory();
    }
    TSLChangesetTabViewItem::Pointer tab = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
    QKViewController *selected = tab ? tab->viewController() : nullptr;
    if (identifier == TSLToolbar::TSToolbarPixelInspectorItemIdentifier
        || identifier == TSLToolbar::TSToolbarFilesInfoIdentifier) {
        if (identifier == TSLToolbar::TSToolbarFilesInfoIdentifier
            && !qobject_cast<TSScopeLoadingViewController *>(selected))
            return false;
        bool answer = false;
        if (selected && selected->metaObject()->indexOfMethod("validateToolbarItem(QAction*)") >= 0)
            QMetaObject::invokeMethod(selected, "validateToolbarItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                      Q_ARG(QAction *, item));
        return answer;
    }
    return false;
}

/*
 * Builds the row of actions below a commit's details and carries them out.
 * configureChangesetButtonForCommit() stores the older revision on each control, as a property of
 * the button or as the data of a menu action, and openChangesetAction() reads it back from
 * whichever one sent the click. The switcher passes the chosen side to the delegate, while
 * updateSwitcher() takes it from the entry. buildActionRow() has to run first, since the other
 * methods use its widgets unchecked.
 */
#include "TSLGitCommitDetailViewController.h"

#include "TSFileArrayControllerDocument.h"
#include "TSLComboButton.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitMenuItems.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettingsViewController.h"
#include "TSLHistoryChangesetOpener.h"
#include "TSLSelectionSpotSwitcher.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

// The root must already have a layout, as the finished row is added to it.
void TSLGitCommitDetailViewController::buildActionRow(QWidget *root)
{
    m_buttonStack = new QWidget(root);
    auto *layout = new QHBoxLayout(m_buttonStack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_showInStack = new QWidget(m_buttonStack);
    auto *showInLayout = new QHBoxLayout(m_showInStack);
    showInLayout->setContentsMargins(0, 0, 0, 0);
    m_switcher = new TSLSelectionSpotSwitcher(m_showInStack);
    m_switcher->setToolTip(QStringLiteral("Show in A or B"));
    showInLayout->addWidget(m_switcher);
    layout->addWidget(m_showInStack);
    m_compareWithPreviousButton = new QPushButton(QStringLiteral("Compare"), m_buttonStack);
    layout->addWidget(m_compareWithPreviousButton);
    layout->addStretch();
    m_settingsButton = new QPushButton(m_buttonStack);
    m_settingsButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("gearshape")));
    m_settingsButton->setToolTip(QStringLiteral("Repository Settings…"));
    m_settingsButton->setFlat(true);
    layout->addWidget(m_settingsButton);
    m_openChangesetButton = new TSLComboButton(m_buttonStack);
    m_openChangesetButton->setText(OpenChangesetMenuTitle);
    m_openChangesetButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.up.right.square")));
    layout->addWidget(m_openChangesetButton);
    root->layout()->addWidget(m_buttonStack);

    connect(m_switcher, &TSLSelectionSpotSwitcher::segmentClicked, this, [this] { switcherAction(m_switcher); });
    connect(m_settingsButton, &QPushButton::clicked, this, [this] { settingsAction(m_settingsButton); });
    // The flag is read at click time, so one connection serves every commit that the button is
    // configured for.
    connect(m_openChangesetButton, &QToolButton::clicked, this, [this] {
        if (m_openChangesetButtonShowsMenu)
            showMenu(m_openChangesetButton);
        else
            openChangesetAction(m_openChangesetButton);
    });
}

void TSLGitCommitDetailViewController::configureChangesetButtonForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                                         bool compareWithPrevious)
{
    if (!m_showCompareActions || !commit) {
        m_openChangesetButton->hide();
        return;
    }
    m_openChangesetButton->show();
    QMenu *menu = new QMenu(OpenChangesetMenuTitle, m_openChangesetButton);
    // The items are needed before the style can be chosen, so the menu is made first and thrown
    // away again if the button turns out plain.
    const QList<QAction *> items = TSLGitCommitMenuItems::changesetItems(commit, menu);
    // One item without the comparison is plain. Two items, or one item plus the comparison, get
    // the split style and a menu.
    const bool plain = items.size() < 2 && !compareWithPrevious;
    m_openChangesetButton->setComboButtonStyle(plain ? TSLComboButton::Unified : TSLComboButton::Split);
    // With several parents there is no single obvious older side, so a click opens the menu
    // instead of a changeset.
    m_openChangesetButtonShowsMenu = commit->hasMultipleParents();
    m_openChangesetButton->setToolTip(OpenChangesetToolTip);
    // The older revision for a direct click; openChangesetAction() looks it up under this name.
    m_openChangesetButton->setProperty(RepresentedObjectPropertyName, commit->firstParentHash());
    // A plain button has nothing to choose from: no menu, not even an earlier one.
    QMenu *previousMenu = m_openChangesetButton->menu();
    // Detached before it is deleted, so the button never refers to a dead menu. Each call makes a
    // new menu with the button as parent, so without the deletion they would pile up.
    m_openChangesetButton->setMenu(nullptr);
    delete previousMenu;
    if (plain) {
        delete menu;
        return;
    }
    menu->addActions(items);
    // The previous entry is held weakly and may be gone. The comparison is still listed then, but
    // with empty data, and openChangesetAction() stops at that.
    const std::shared_ptr<TSLGitHistoryTableEntry> previous = m_previousEntry.lock();
    const std::shared_ptr<TSLGitCommit> previousCommit = previous ? previous->commit() : nullptr;
    if (compareWithPrevious) {
        if (items.size() >= 2)
            menu->addSeparator();
        QAction *item = menu->addAction(CompareWithPreviousEntryTitle);
        item->setToolTip(CompareWithPreviousEntryToolTipFormat.arg(
            previousCommit ? previousCommit->shortHash() : QString(), commit->shortHash()));
        item->setData(previousCommit ? previousCommit->commitHash() : QString());
        connect(item, &QAction::triggered, this, [this, item] { openChangesetAction(item); });
    }
    m_openChangesetButton->setMenu(menu);
}

void TSLGitCommitDetailViewController::showMenu(QObject *sender)
{
    auto *button = qobject_cast<TSLComboButton *>(sender);
    if (!button)
        return;
    // The y offset counts upwards from the button's bottom edge: a height of 30 and an offset of 4
    // give 26.
    button->popUpMenuAtPoint(QPoint(OpenChangesetMenuLocation.x(), button->height() - OpenChangesetMenuLocation.y()));
}

// Looks in the commit set directly, then the item, then the weakly held entry; null if none of
// them has one.
std::shared_ptr<TSLGitCommit> TSLGitCommitDetailViewController::actionCommit() const
{
    if (m_commit)
        return m_commit;
    if (m_item && m_item->commit())
        return m_item->commit();
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = m_entry.lock();
    return entry ? entry->historyItem().commit() : nullptr;
}

void TSLGitCommitDetailViewController::openChangesetAction(QObject *sender)
{
    const std::shared_ptr<TSLGitCommit> commit = actionCommit();
    if (!commit)
        return;
    // The kind of sender decides where the older revision comes from; any other sender, or null,
    // means the first parent.
    QVariant older;
    if (qobject_cast<TSLComboButton *>(sender))
        older = sender->property(RepresentedObjectPropertyName);
    else if (auto *item = qobject_cast<QAction *>(sender))
        older = item->data();
    else
        older = commit->firstParentHash();
    // An unset property or missing data is no string and becomes empty, which ends the action
    // below.
    const QString olderRevision = older.typeId() == QMetaType::QString ? older.toString() : QString();
    const QUrl workingCopyURL = commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
    if (workingCopyURL.isEmpty() || olderRevision.isEmpty() || commit->commitHash().isEmpty())
        return;
    // The older revision goes first. The document is passed as null if it is of another type.
    TSLHistoryChangesetOpener::openChangeset(
        TGCDifftoolConfiguration::makeWithURL(workingCopyURL, {olderRevision, commit->commitHash()}),
        dynamic_cast<TSFileArrayControllerDocument *>(m_parentDocument.data()));
}

void TSLGitCommitDetailViewController::updateSwitcher()
{
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = m_entry.lock();
    // Spots count from 1 and segments from 0: spot 1 selects segment 0 and spot 2 segment 1, while
    // -1 selects none when the entry is gone.
    m_switcher->setSelectedSegment(entry ? int(entry->selectionSpot()) - 1 : -1);
}

void TSLGitCommitDetailViewController::switcherAction(QObject *sender)
{
    auto *switcher = qobject_cast<TSLSelectionSpotSwitcher *>(sender);
    switchToSide(switcher ? switcher->selectedTag() : 0);
}

void TSLGitCommitDetailViewController::switchToSide(quint64 side)
{
    // The entry is locked only now, so the delegate receives null if it no longer exists.
    if (m_delegate)
        m_delegate->showEntryInSelectionSpot(m_entry.lock(), side);
}

void TSLGitCommitDetailViewController::detailViewSwitchTo(TSLGitCommitDetailView *, quint64 spot)
{
    // Every spot other than 1 selects the second segment.
    m_switcher->setSelectedSegment(spot == 1 ? 0 : 1);
    // The reselection that follows in the list would otherwise close the popover.
    setKeepPopoverOpen(true);
    switchToSide(spot);
}

void TSLGitCommitDetailViewController::settingsAction(QObject *)
{
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = m_entry.lock();
    std::shared_ptr<TSLGitCommit> commit;
    // A live entry decides alone: if it has no commit, the item is not consulted and nothing
    // opens.
    if (entry)
        commit = entry->commit();
    else if (m_item)
        commit = m_item->commit();
    if (commit && commit->repository())
        TSLGitRepositoryUserSettingsViewController::showSettingsForRepository(commit->repository());
}

/*
 * Turns the shared list of recent repositories into a two-column grid of tiles and routes mouse,
 * keyboard and menu input to the actions behind them. Data takes one path:
 * recentRepositoriesDidChange filters the list and builds entries, updateEntries replaces the
 * tiles, then selectIndex and layoutItems mark and place them. The entry list and the tile list
 * run in parallel, so m_selectedIndex and each tile's position count in both, and they must be
 * replaced together. Opening, adding and removing go out to the navigation controller or the
 * managers; the grid is rebuilt only when recentRepositoriesDidChange runs again.
 */
#include "TSLWelcomeRepositoriesViewController.h"

#include "TSLAnalytics.h"
#include "TSLGitRepository.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeRecentsViewController.h"
#include "TSLWelcomeRepositoriesNavigationController.h"
#include "TSLWelcomeRepositoryDetailViewController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Two entries stand for one repository when their identities match: its ID,
// else its common Git folder, else its Git folder. An empty identity matches nothing.
QString repositoryGridIdentity(const TSLGitRepository &repository)
{
    // The ID wins over the paths, so two working copies at different places that report the same
    // ID count as one repository.
    if (const QString id = repository.repositoryID(); !id.isEmpty())
        return id;
    // The common folder is tried before the repository's own one because linked worktrees share
    // the first but each have their own second.
    for (const QUrl &url : {repository.commonURL(), repository.gitURL()}) {
        // canonicalFilePath resolves symbolic links and gives an empty string for a path that
        // doesn't exist, so a missing folder falls through to the next URL instead of matching
        // another missing one.
        const QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace

TSLWelcomeRepositoriesViewController::TSLWelcomeRepositoriesViewController(QObject *parent)
    : QKViewController(parent)
{
    // Both signals can arrive before the page is loaded. The slots return early in that case, and
    // loadView calls them itself once the widgets exist.
    connect(&TSLRecentGitRepositoryManager::sharedManager(), &TSLRecentGitRepositoryManager::recentRepositoriesChanged,
            this, &TSLWelcomeRepositoriesViewController::recentRepositoriesDidChange);
    connect(&TSLRecentDocumentsManager::sharedManager(), &TSLRecentDocumentsManager::recentDocumentsChanged, this,
            &TSLWelcomeRepositoriesViewController::recentDocumentsDidChange);
}

TSLWelcomeRepositoriesViewController::~TSLWelcomeRepositoriesViewController() = default;

QSizeF TSLWelcomeRepositoriesViewController::tileSizeForGridWidth(double gridWidth, double pageWidth,
                                                                  double leftContentInset)
{
    // With a grid and page both 620 wide and an inset of 10, the tiles share 610 and each is (610
    // - 20 - 10) / 2 = 290 wide. A grid of 600 in the same page is 20 narrower, so the inset is
    // not taken off and a tile gets (600 - 20 - 10) / 2 = 285.
    double width = gridWidth;
    // A grid that spans the page leaves the scroll area's inset to the tiles.
    if (pageWidth - gridWidth < 1)
        width -= leftContentInset;
    return QSizeF((width - 2 * SectionInset - InteritemSpacing) * 0.5, TileHeight);
}

void TSLWelcomeRepositoriesViewController::setNavigationController(
    TSLWelcomeRepositoriesNavigationController *controller)
{
    // Held by a QPointer, so it turns null when the controller is destroyed;
    // openRepositoryDetailForEntry checks it before each use.
    m_navigationController = controller;
}

QList<TSLWelcomeRepositoryCollectionViewItem *> TSLWelcomeRepositoriesViewController::items() const
{
    return m_items;
}

QScrollArea *TSLWelcomeRepositoriesViewController::collectionView() const
{
    return m_collectionView;
}

QWidget *TSLWelcomeRepositoriesViewController::placeholderView() const
{
    return m_placeholderView;
}

QWidget *TSLWelcomeRepositoriesViewController::topContainerView() const
{
    return m_topContainerView;
}

QMenu *TSLWelcomeRepositoriesViewController::contextMenu() const
{
    return m_contextMenu;
}

void TSLWelcomeRepositoriesViewController::loadView()
{
    // Builds header, grid and placeholder in one column. Grid and placeholder take the same space,
    // and recentRepositoriesDidChange decides which of them is visible.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSLWelcomeRepositoriesViewController"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topContainerView = new QWidget(page);
    auto *topLayout = new QVBoxLayout(m_topContainerView);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_headerViewController = new TSLWelcomeHeaderViewController(this);
    m_headerViewController->setVariant(1);
    topLayout->addWidget(m_headerViewController->view());
    addChildViewController(m_headerViewController);
    layout->addWidget(m_topContainerView);

    m_collectionView = new QScrollArea(page);
    m_collectionView->setObjectName(QStringLiteral("TSLWelcomeRepositoriesGrid"));
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutItems sizes the content itself from the number of rows; a resizable widget would have
    // its size overridden by the scroll area.
    m_collectionView->setWidgetResizable(false);
    m_collectionView->setFocusPolicy(Qt::StrongFocus);
    m_gridContent = new QWidget;
    m_collectionView->setWidget(m_gridContent);
    // Two filters, because the events arrive at different objects: key presses at the scroll area,
    // which holds the focus, and width changes at its viewport.
    m_collectionView->installEventFilter(this);
    m_collectionView->viewport()->installEventFilter(this);
    // This menu serves the places no repository tile claims: the empty area and the add tile,
    // which passes its context menu event on.
    m_collectionView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_collectionView, 1);

    m_placeholderView = new QWidget(page);
    auto *placeholderLayout = new QVBoxLayout(m_placeholderView);
    placeholderLayout->addStretch(1);
    auto *placeholderLabel = new QLabel(PlaceholderText, m_placeholderView);
    placeholderLabel->setAlignment(Qt::AlignCenter);
    placeholderLabel->setEnabled(false);
    placeholderLayout->addWidget(placeholderLabel);
    m_addWorkingDirectoryButton = new QPushButton(AddRepositoryTitle, m_placeholderView);
    connect(m_addWorkingDirectoryButton, &QPushButton::clicked, this,
            [this] { addRepository(m_addWorkingDirectoryButton); });
    placeholderLayout->addWidget(m_addWorkingDirectoryButton, 0, Qt::AlignHCenter);
    placeholderLayout->addStretch(2);
    layout->addWidget(m_placeholderView, 1);

    m_contextMenu = new QMenu(page);
    const QColor tint = QApplication::palette().color(QPalette::Text);
    m_contextMenu->addAction(TSLSymbolImage::pixmapForSymbol(QStringLiteral("plus"), 14, tint), AddRepositoryTitle,
                             this, [this] { addRepository(view()); });
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(TSLSymbolImage::pixmapForSymbol(QStringLiteral("xmark.circle.fill"), 14, tint),
                             ClearRecentRepositoriesTitle, this,
                             &TSLWelcomeRepositoriesViewController::clearRecentRepositories);
    connect(m_collectionView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { m_contextMenu->popup(m_collectionView->mapToGlobal(position)); });
    // Lets eventFilter see the page's Show events, which trigger a fresh read of both lists.
    page->installEventFilter(this);
    // The view must be set before the two calls below, as both return early while no view is
    // loaded. The page isn't visible yet either, so recentDocumentsDidChange does nothing here and
    // the header gets its height at the first Show event.
    setView(page);
    recentDocumentsDidChange();
    recentRepositoriesDidChange();
}

bool TSLWelcomeRepositoriesViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Changes to the recent documents are ignored while the page is hidden, so each showing
    // catches up on them. The count reported afterwards is that of the whole list, including
    // repositories that got no tile.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Show) {
        recentDocumentsDidChange();
        recentRepositoriesDidChange();
        TSLAnalytics::sharedAnalytics().trackRecentRepositoriesWithCount(quint64(m_recentRepositories.size()));
    } else if (event->type() == QEvent::Resize && m_collectionView && watched == m_collectionView->viewport()) {
        // (The type first: the viewport still sends events while the scroll
        // area around it is being destroyed, and viewport() must not be asked then.)
        layoutItems();
    } else if (event->type() == QEvent::KeyPress && m_collectionView && watched == m_collectionView) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        // With nothing selected, the first key other than Tab only selects the first tile and is
        // used up. Return therefore can't open, and Delete can't remove, a repository the user
        // hasn't seen highlighted. Tab and Backtab are let through so that the focus can leave the
        // grid.
        if (m_selectedIndex < 0 && !m_items.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            selectIndex(0);
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openSelectedItem();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            removeSelectedItem();
            return true;
        case Qt::Key_H:
        case Qt::Key_Left:
            // Arrow keys work with or without modifiers, the letters only with Ctrl. A plain H
            // leaves the switch and goes on to the base class; the three cases below follow the
            // same pattern.
            if (control || key->key() == Qt::Key_Left) {
                moveSelection(-1, 0);
                return true;
            }
            break;
        case Qt::Key_L:
        case Qt::Key_Right:
            if (control || key->key() == Qt::Key_Right) {
                moveSelection(1, 0);
                return true;
            }
            break;
        case Qt::Key_J:
        case Qt::Key_Down:
            if (control || key->key() == Qt::Key_Down) {
                moveSelection(0, 1);
                return true;
            }
            break;
        case Qt::Key_K:
        case Qt::Key_Up:
            if (control || key->key() == Qt::Key_Up) {
                moveSelection(0, -1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeRepositoriesViewController::addRepository(QObject *sender)
{
    // Adds no tile itself; a new repository appears when the manager's change signal leads to
    // recentRepositoriesDidChange.
    TSLRecentGitRepositoryManager::sharedManager().addRecentRepository(sender);
}

void TSLWelcomeRepositoriesViewController::openRepositoryDetailForEntry(
    const TSLWelcomeRepositoriesEntry::Pointer &entry)
{
    // openSelectedItem passes null when nothing is selected, and the beep is the answer to that.
    if (!entry) {
        QApplication::beep();
        return;
    }
    if (entry->isEntryForAdd()) {
        addRepository(view());
        return;
    }
    // The detail controller is created only when there is a navigation controller to receive it.
    if (m_navigationController)
        m_navigationController->pushDetailViewController(new TSLWelcomeRepositoryDetailViewController(entry));
}

void TSLWelcomeRepositoriesViewController::removeRepositoryForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry)
{
    // An entry without a repository has nothing to remove and beeps like a null one.
    if (!entry || !entry->repository()) {
        QApplication::beep();
        return;
    }
    TSLRecentGitRepositoryManager::sharedManager().removeFromRecents(entry->repository());
}

void TSLWelcomeRepositoriesViewController::openSelectedItem()
{
    // The range check turns a missing or outdated selection into null, which the called method
    // answers with a beep. removeSelectedItem does the same.
    openRepositoryDetailForEntry(
        m_selectedIndex >= 0 && m_selectedIndex < m_entries.size() ? m_entries.at(m_selectedIndex) : nullptr);
}

void TSLWelcomeRepositoriesViewController::removeSelectedItem()
{
    removeRepositoryForEntry(m_selectedIndex >= 0 && m_selectedIndex < m_entries.size() ? m_entries.at(m_selectedIndex)
                                                                                        : nullptr);
}

void TSLWelcomeRepositoriesViewController::clearRecentRepositories()
{
    // The alert lives on the heap and deletes itself on close, because open() returns at once and
    // the answer comes later through buttonClicked. Without a loaded view it has no parent window.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), ClearAlertTitle, QMessageBox::NoButton,
                                  isViewLoaded() ? view()->window() : nullptr);
    alert->setObjectName(QStringLiteral("TSLClearRecentRepositoriesAlert"));
    alert->setInformativeText(ClearAlertText);
    QPushButton *clear = alert->addButton(QStringLiteral("Clear"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(clear);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // Only the Clear button is acted on; Cancel just closes the alert. The captured pointer is
    // compared while the alert, and with it the button, still exists, and the connection ends if
    // this controller is destroyed first.
    connect(alert, &QMessageBox::buttonClicked, this, [clear](QAbstractButton *button) {
        if (button == clear)
            TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    });
    alert->open();
}

void TSLWelcomeRepositoriesViewController::recentRepositoriesDidChange()
{
    if (!isViewLoaded())
        return;
    // The size of the list from the last run tells a list that has just become empty from one that
    // was empty all along; only the former may fade.
    const qsizetype shownBefore = m_recentRepositories.size();
    m_recentRepositories = TSLRecentGitRepositoryManager::sharedManager().recentRepositories();
    // Judged on the manager's full list, before missing folders and duplicates are dropped. Two
    // repositories whose folders are both gone therefore give a grid with just the add tile, not
    // the placeholder.
    const bool empty = m_recentRepositories.isEmpty();
    // Going from 0 to 0, 0 to 3 or 3 to 2 switches the views at once. Going from 3 to 0 fades if
    // the page is visible and otherwise swaps them directly, since nobody would see the animation.
    if (shownBefore == 0 || !empty) {
        m_collectionView->setHidden(empty);
        m_placeholderView->setHidden(!empty);
    } else if (view()->isVisible()) {
        crossFadeToPlaceholder();
    } else {
        m_collectionView->hide();
        m_placeholderView->show();
    }
    // Remembered as an entry, not an index, because positions may shift in the new list. It has to
    // be read before updateEntries replaces m_entries.
    QList<TSLWelcomeRepositoriesEntry::Pointer> selected;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_entries.size())
        selected.append(m_entries.at(m_selectedIndex));
    QList<TSLWelcomeRepositoriesEntry::Pointer> entries;
    QStringList identities;
    for (const std::shared_ptr<TSLGitRepository> &repository : std::as_const(m_recentRepositories)) {
        // A working copy that has gone since the list was written is left out.
        if (!QFileInfo(QDir::cleanPath(repository->workingCopyURL().toLocalFile())).isDir())
            continue;
        // Of several repositories with one identity, the first in the manager's order gets the
        // tile. One with an empty identity is kept, as it can't be shown to be a duplicate.
        const QString identity = repositoryGridIdentity(*repository);
        if (!identity.isEmpty() && identities.contains(identity))
            continue;
        identities.append(identity);
        // A tile already shown keeps its entry, so its counts and chips stay while the list changes.
        TSLWelcomeRepositoriesEntry::Pointer entry;
        // The working copy must match as well as the repository, so an entry is not reused for
        // another working copy of the same repository.
        for (const TSLWelcomeRepositoriesEntry::Pointer &old : std::as_const(m_entries)) {
            if (old->repository() && old->repository()->isEqualToRepository(*repository)
                && old->workingCopyURL() == repository->workingCopyURL())
                entry = old;
        }
        entries.append(entry ? entry : TSLWelcomeRepositoriesEntry::entryForRepository(repository));
    }
    entries.append(TSLWelcomeRepositoriesEntry::entryForAdd());
    updateEntries(entries, selected);
    m_placeholderView->setHidden(!empty);
}

void TSLWelcomeRepositoriesViewController::crossFadeToPlaceholder()
{
    // The placeholder has to be visible before its fade-in starts, so for the length of the fade
    // both views share the column. The grid is hidden only when its own fade has ended.
    m_placeholderView->show();
    QWidget *grid = m_collectionView;
    TSLWelcomeRecentsViewController::fadeView(grid, 1, 0, true, PlaceholderCrossFadeMilliseconds, m_timingFunction,
                                              [grid] { grid->hide(); });
    TSLWelcomeRecentsViewController::fadeView(m_placeholderView, 0, 1, true, PlaceholderCrossFadeMilliseconds,
                                              m_timingFunction, [] {});
}

void TSLWelcomeRepositoriesViewController::updateEntries(
    const QList<TSLWelcomeRepositoriesEntry::Pointer> &entries,
    const QList<TSLWelcomeRepositoriesEntry::Pointer> &selectedEntries)
{
    // Tiles are never reused: each change deletes them all and builds new ones. What must survive,
    // such as counts and chips, lives in the entries.
    qDeleteAll(m_items);
    m_items.clear();
    m_entries = entries;
    for (const TSLWelcomeRepositoriesEntry::Pointer &entry : entries) {
        // The add tile is given null in place of its entry, while m_entries keeps the real one at
        // the same index; tileClicked relies on that to recognise it.
        auto *item
            = new TSLWelcomeRepositoryCollectionViewItem(entry->isEntryForAdd() ? nullptr : entry, this, m_gridContent);
        connect(item, &TSLWelcomeRepositoryCollectionViewItem::clicked, this,
                &TSLWelcomeRepositoriesViewController::tileClicked);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        item->show();
        m_items.append(item);
    }
    // Looks the remembered entry up in the new list. If tile 2 was selected and a repository was
    // inserted in front, the selection moves to 3; if its repository is gone, it stays at -1. A
    // selected add tile is not restored.
    m_selectedIndex = -1;
    for (const TSLWelcomeRepositoriesEntry::Pointer &remembered : selectedEntries) {
        for (int index = 0; index < m_entries.size(); ++index) {
            if (!m_entries.at(index)->isEntryForAdd() && m_entries.at(index)->isEqualToEntry(*remembered))
                m_selectedIndex = index;
        }
    }
    selectIndex(m_selectedIndex);
    layoutItems();
}

void TSLWelcomeRepositoriesViewController::layoutItems()
{
    if (!m_collectionView)
        return;
    // The viewport's width excludes a visible vertical scroll bar, so the right column isn't
    // covered by it.
    const double gridWidth = m_collectionView->viewport()->width();
    const QSizeF tile = tileSizeForGridWidth(gridWidth, view()->width(), m_collectionView->contentsMargins().left());
    // Rounding down keeps both columns inside the grid, and the lower bound of 1 stops a very
    // narrow viewport from producing a zero or negative width.
    const int tileWidth = std::max(1, int(std::floor(tile.width())));
    for (int index = 0; index < m_items.size(); ++index) {
        // Index 3 gives column 1 and row 1; with tiles 295 wide it lands at x = 10 + 305 = 315 and
        // y = 10 + 90 = 100.
        const int column = index % 2;
        const int row = index / 2;
        m_items.at(index)->setGeometry(int(SectionInset + column * (tileWidth + InteritemSpacing)),
                                       int(SectionInset + row * (TileHeight + InteritemSpacing)), tileWidth,
                                       int(TileHeight));
    }
    // Rounds up so that a lone last tile gets its own row: 5 tiles make 3 rows and a height of 20
    // + 240 + 20 = 280.
    const int rows = int((m_items.size() + 1) / 2);
    m_gridContent->resize(int(gridWidth),
                          int(2 * SectionInset + rows * TileHeight + std::max(0, rows - 1) * InteritemSpacing));
}

void TSLWelcomeRepositoriesViewController::selectIndex(int index)
{
    // Any index outside the list clears the selection, so callers may pass -1 on purpose. Each
    // tile is told its state, which keeps at most one selected.
    m_selectedIndex = index >= 0 && index < m_items.size() ? index : -1;
    for (int other = 0; other < m_items.size(); ++other)
        m_items.at(other)->setSelected(other == m_selectedIndex);
    if (m_selectedIndex >= 0)
        m_collectionView->ensureWidgetVisible(m_items.at(m_selectedIndex));
}

void TSLWelcomeRepositoriesViewController::moveSelection(int dx, int dy)
{
    // A row is two indexes, so down from 1 leads to 3, and left from 2 leads to 1, the end of the
    // row above. A step past either end is dropped and the selection stays.
    const int next = m_selectedIndex + dx + 2 * dy;
    if (next >= 0 && next < m_items.size())
        selectIndex(next);
}

void TSLWelcomeRepositoriesViewController::tileClicked(TSLWelcomeRepositoryCollectionViewItem *item)
{
    const int index = int(m_items.indexOf(item));
    if (index < 0)
        return;
    // Copied out of the list, because the calls below may lead to a rebuild that replaces
    // m_entries, and a reference into it would then dangle.
    const TSLWelcomeRepositoriesEntry::Pointer entry = m_entries.at(index);
    // The next click is a fresh selection.
    selectIndex(-1);
    if (entry->isEntryForAdd())
        addRepository(view());
    else
        openRepositoryDetailForEntry(entry);
}

void TSLWelcomeRepositoriesViewController::recentDocumentsDidChange()
{
    // Reading the recents validates them; a page out of sight waits until it shows.
    if (!isViewLoaded() || !view()->isVisible())
        return;
    const bool hasRecentDocuments = !TSLRecentDocumentsManager::sharedManager().recentDocuments().isEmpty();
    // Curve and duration are handed over before setCompact, so that they are in place when the
    // header changes its form.
    m_headerViewController->setTimingFunction(m_timingFunction);
    m_headerViewController->setAnimationDurationMilliseconds(AnimationMilliseconds);
    m_topContainerView->setFixedHeight(hasRecentDocuments ? HeaderHeightWithRecentDocuments
                                                          : HeaderHeightWithoutRecentDocuments);
    m_headerViewController->setCompact(hasRecentDocuments);
}

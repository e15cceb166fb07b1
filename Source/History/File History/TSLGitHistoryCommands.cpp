// The file history panel's view, search field, reference menu, context
// menu, commit details and the commands that open commits as changesets.
#include "TSLGitHistoryViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageAdditions.h"
#include "TSLAnalytics.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitHistoryEntryRowView.h"
#include "TSLGitHistoryTableModel.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLSidebarHeaderView.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One opener for the whole process, empty until setChangesetOpener is called. As a function's
// static it is built on first use, whatever the order in which other statics are set up.
TSLGitHistoryViewController::ChangesetOpener &historyChangesetOpener()
{
    static TSLGitHistoryViewController::ChangesetOpener opener;
    return opener;
}

const QString HistoryHeaderIconName = QStringLiteral("Document/file.history.square.fill");
const QString HistoryBranchesImage = QStringLiteral("BottomToolbar/History/Branches");
const QString HistoryBranchFallbackImage = QStringLiteral("History/arrow.trianglehead.branch.right");
const int HistoryFooterHeight = 30;
const int HistoryRecentSearchLimit = 10;

// The search field's recents menu: the platform's template tags.
enum HistorySearchMenuTag { RecentsTitleTag = 1000, RecentItemTag = 1001, ClearRecentsTag = 1002, NoRecentsTag = 1003 };

// Reads the keys held at the moment of the call, so commands ask when they run, not when their
// menu is built.
bool altIsHeld()
{
    return QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

QAction *addHistoryMenuItem(QMenu &menu, const QString &title, const QString &symbol, std::function<void()> action)
{
    QAction *item = menu.addAction(TSLSymbolImage::iconForSymbol(symbol), title);
    // The item is also the context object, so the connection, and whatever the action has
    // captured, goes when the item is deleted.
    QObject::connect(item, &QAction::triggered, item, std::move(action));
    return item;
}

} // namespace

void TSLGitHistoryViewController::setChangesetOpener(ChangesetOpener opener)
{
    historyChangesetOpener() = std::move(opener);
}

void TSLGitHistoryViewController::openChangeset(const TGCDifftoolConfiguration::Pointer &configuration,
                                                TSFileArrayControllerDocument *parentDocument)
{
    // Does nothing without a configuration or before an opener is set. A null parent document is
    // passed on as it is.
    if (configuration && historyChangesetOpener())
        historyChangesetOpener()(configuration, parentDocument);
}

QWidget *TSLGitHistoryViewController::view()
{
    // The widgets are built on first demand. Methods that may run earlier call view() before they
    // touch a widget member.
    if (!m_view)
        loadView();
    return m_view;
}

TSLGitHistoryTableView *TSLGitHistoryViewController::tableView()
{
    view();
    return m_tableView;
}

void TSLGitHistoryViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("TSLGitHistory"));
    // In the sidebar the surroundings decide the width.
    if (!m_embedInSidebar)
        root->setFixedWidth(PanelWidth);
    // Set before the rest is built, so that a call to view() on the way returns this root instead
    // of starting a second load.
    m_view = root;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerView = new TSLSidebarHeaderView;
    m_headerView->setIconName(HistoryHeaderIconName);
    layout->addWidget(m_headerView);

    // Page 0 is the table, page 1 the status text, in the order they are added below.
    m_contentStack = new QStackedWidget;
    m_model = new TSLGitHistoryTableModel(this);
    m_tableView = new TSLGitHistoryTableView;
    m_tableView->setModel(m_model);
    m_tableView->setKeyDelegate(this);
    m_tableView->setCellProvider([this](int row) { return cellForRow(row); });
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { tableCellDoubleClick(index.row()); });
    // setModel has created the selection model, so this connection has to come after it.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSLGitHistoryViewController::tableViewSelectionDidChange);
    // Should the table have another selection model after a reset, it is connected too; if it is
    // still the same one, UniqueConnection keeps the slot from running twice for each change.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TSLGitHistoryViewController::tableViewSelectionDidChange, Qt::UniqueConnection);
    });
    // actionTriggered comes from the user's scrolling; setting the bar's value from code does not
    // emit it. The flag thus tells the two apart.
    connect(m_tableView->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_userDidScroll = true; });
    m_contentStack->addWidget(m_tableView);
    auto *statusView = new QWidget;
    auto *statusLayout = new QVBoxLayout(statusView);
    m_statusTextField = new QLabel;
    m_statusTextField->setAlignment(Qt::AlignCenter);
    m_statusTextField->setForegroundRole(QPalette::PlaceholderText);
    statusLayout->addWidget(m_statusTextField);
    m_contentStack->addWidget(statusView);
    layout->addWidget(m_contentStack, 1);

    auto *footer = new QWidget;
    footer->setFixedHeight(HistoryFooterHeight);
    buildFooter(footer);
    layout->addWidget(footer);
    // Needs the search field, which buildFooter has just made.
    installSearchMenu();
}

void TSLGitHistoryViewController::buildFooter(QWidget *footer)
{
    auto *toolbar = new QHBoxLayout(footer);
    toolbar->setContentsMargins(6, 2, 6, 2);
    m_refsButton = new QToolButton;
    m_refsButton->setCheckable(true);
    m_refsButton->setToolTip(SelectBranchTitle);
    m_refsButton->setAccessibleName(SelectBranchTitle);
    QIcon branches = TSLSymbolImage::iconForSymbol(HistoryBranchesImage);
    m_refsButton->setIcon(branches.isNull() ? TSLSymbolImage::iconForSymbol(HistoryBranchFallbackImage) : branches);
    m_refsButton->setFixedSize(24, 21);
    connect(m_refsButton, &QToolButton::clicked, this, [this] {
        // The click has already toggled the button. Its checked state stands for a chosen
        // reference, not for the click, so it is put right before the menu opens.
        m_refsButton->setChecked(!m_referenceName.isEmpty());
        refsButtonAction();
    });
    toolbar->addWidget(m_refsButton);
    // Never shown: only its menu is used.
    m_refsPopupButton = new TSLPopUpButton(footer);
    m_refsPopupButton->hide();
    m_loadingIndicator = new QProgressBar;
    // An empty range turns the bar into a busy indicator without a percentage.
    m_loadingIndicator->setRange(0, 0);
    m_loadingIndicator->setFixedSize(24, 12);
    m_loadingIndicator->setTextVisible(false);
    m_loadingIndicator->hide();
    toolbar->addWidget(m_loadingIndicator);
    m_searchField = new QLineEdit;
    m_searchField->setPlaceholderText(tr("Filter"));
    m_searchField->setClearButtonEnabled(true);
    // Filters at every change of the text, including changes made by the clear button or a recents
    // item.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) { setSearchString(text); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        setSearchString(m_searchField->text());
        // Return is what records a search; otherwise each half-typed text would push a useful one
        // out of the list.
        rememberRecentSearch(m_searchField->text());
        m_tableView->setFocus();
    });
    toolbar->addWidget(m_searchField, 1);
}

void TSLGitHistoryViewController::installSearchMenu()
{
    m_searchMenu = new QMenu(tr("Filter Menu"), m_searchField);
    QAction *recentsButton = m_searchField->addAction(
        TSLSymbolImage::iconForSymbol(QStringLiteral("clock.arrow.trianglehead.counterclockwise.rotate.90")),
        QLineEdit::LeadingPosition);
    recentsButton->setToolTip(tr("Recents"));
    connect(recentsButton, &QAction::triggered, this,
            [this] { m_searchMenu->popup(m_searchField->mapToGlobal(QPoint(0, m_searchField->height()))); });
    // Rebuilt at each opening, so the menu shows the searches as they stand then. The header and
    // the separator share one tag, as both belong to the list of recents.
    connect(m_searchMenu, &QMenu::aboutToShow, this, [this] {
        m_searchMenu->clear();
        const bool hasRecents = !m_recentSearches.isEmpty();
        if (hasRecents) {
            m_searchMenu->addSection(tr("Recents"))->setData(int(RecentsTitleTag));
            for (const QString &recent : std::as_const(m_recentSearches)) {
                // The text is captured by value, since the list it comes from can change or be
                // cleared while the item exists. Setting it in the field filters through
                // textChanged.
                QAction *item
                    = m_searchMenu->addAction(recent, this, [this, recent] { m_searchField->setText(recent); });
                item->setData(int(RecentItemTag));
            }
            m_searchMenu->addSeparator()->setData(int(RecentsTitleTag));
            addHistoryMenuItem(*m_searchMenu, tr("Clear Recents"), QStringLiteral("xmark"), [this] {
                m_recentSearches.clear();
            })->setData(int(ClearRecentsTag));
        } else {
            QAction *none = m_searchMenu->addAction(tr("No Recents"));
            none->setEnabled(false);
            none->setData(int(NoRecentsTag));
        }
    });
}

void TSLGitHistoryViewController::rememberRecentSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    // Newest first and without duplicates: searching for "c" again with a, b, c in the list gives
    // c, a, b. An eleventh text drops the oldest.
    m_recentSearches.removeAll(text);
    m_recentSearches.prepend(text);
    while (m_recentSearches.size() > HistoryRecentSearchLimit)
        m_recentSearches.removeLast();
}

// A row without an entry is a group title and gets a bold label; an entry gets a history cell
// inside a row view. The widget is new at each call and has no parent, so it is the caller's to
// place and delete.
QWidget *TSLGitHistoryViewController::cellForRow(int row)
{
    const EntryPointer entry = entryForRow(row);
    if (!entry) {
        auto *header = new QLabel(m_model->rows().value(row).title);
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        header->setContentsMargins(8, 0, 8, 0);
        return header;
    }
    auto *rowView = new TSLGitHistoryEntryRowView;
    rowView->configureForEntry(entry);
    auto *rowLayout = new QVBoxLayout(rowView);
    rowLayout->setContentsMargins(2, 2, 2, 2);
    auto *cell = new TSLGitHistoryCellView;
    cell->configureForEntry(entry, m_userSettings);
    cell->setShownIn(entry->selectionSpot());
    cell->setDelegate(this);
    rowLayout->addWidget(cell);
    return rowView;
}

void TSLGitHistoryViewController::filterCommits(QObject *)
{
    // The command can come before the panel was ever shown, when there is no search field yet.
    view();
    m_searchField->setFocus();
}

// Replaces the menu's controller, so that the menu follows the current repository and reference.
// Runs before each use of the menu, from the button as well as from the menu bar.
void TSLGitHistoryViewController::updateRefsMenu()
{
    view();
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    // Not deleted at once, as this can be reached while the old controller is still busy with an
    // event.
    if (m_refPopUpButtonController)
        m_refPopUpButtonController->deleteLater();
    m_refPopUpButtonController = new TSLGitReferencePopUpButtonController(m_refsPopupButton, gitRepository, true, this);
    if (gitRepository && !m_referenceName.isEmpty())
        m_refPopUpButtonController->setSelectedReference(TSLGitReference(gitRepository, m_referenceName));
    // Set after the selected reference, so that the initial choice cannot come back as a pick by
    // the user.
    m_refPopUpButtonController->setDelegate(this);
}

void TSLGitHistoryViewController::refsButtonAction()
{
    updateRefsMenu();
    // Opens at the button's top right corner.
    m_refsPopupButton->popUpMenuAt(m_refsButton->mapToGlobal(QPoint(m_refsButton->width(), 0)));
}

void TSLGitHistoryViewController::refPopUpButtonDidPickReference(TSLPopUpButton &, const TSLGitReference &reference)
{
    selectReferenceNamed(reference.name());
}

void TSLGitHistoryViewController::selectBranch(QObject *)
{
    refsButtonAction();
}

// The entry must not be null. The menu deletes itself when it closes, and the caller pops it up.
// Its actions hold shared pointers to the entry, which therefore stays valid even if the list is
// reloaded while the menu is open.
QMenu *TSLGitHistoryViewController::contextMenuForEntry(const EntryPointer &entry)
{
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::shared_ptr<TSFile> fileA = m_fileArrayController ? m_fileArrayController->selectionA() : nullptr;
    const std::shared_ptr<TSFile> fileB = m_fileArrayController ? m_fileArrayController->selectionB() : nullptr;
    QAction *inA
        = menu->addAction(menuAIcon(), tr("Show in A"), this, [this, entry] { showEntryInSelectionSpot(entry, 1); });
    // The check mark shows whether the file on that side is this version; without a file on the
    // side the item is disabled. B works the same way.
    inA->setCheckable(true);
    inA->setChecked(entryIsShownInFile(entry, fileA));
    inA->setEnabled(fileA != nullptr);
    QAction *inB
        = menu->addAction(menuBIcon(), tr("Show in B"), this, [this, entry] { showEntryInSelectionSpot(entry, 2); });
    inB->setCheckable(true);
    inB->setChecked(entryIsShownInFile(entry, fileB));
    inB->setEnabled(fileB != nullptr);
    menu->addSeparator();
    const std::shared_ptr<TSLGitCommit> commit
        = entry->historyItem().type() == TSLGitHistoryItem::Commit ? entry->commit() : nullptr;
    // Rows run from new to old, so the next commit below is the previous version; a negative row
    // means there is none.
    const bool hasOlderCommit = rowWithCommitAfterRow(rowForEntry(entry)) >= 0;
    if (commit)
        addHistoryMenuItem(*menu, tr("Commit Details…"), QStringLiteral("info.bubble"),
                           [this, entry] { showCommitDetailsForEntry(entry); });
    if (hasOlderCommit)
        addHistoryMenuItem(*menu, tr("Compare with Previous"), QStringLiteral("arrow.up.arrow.down.circle"),
                           [this, entry] { compareEntryWithPrevious(entry); });
    if (commit && !commit->commitHash().isEmpty()) {
        menu->addSeparator();
        const auto addChangesetItem = [&](const QString &title, const QString &symbol, const QStringList &revisions) {
            // The address is fixed while the menu is built, but the Alt key is read when the item
            // is chosen.
            const QUrl url = commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
            addHistoryMenuItem(*menu, title, symbol,
                               [this, url, revisions] { changesetWithURL(url, revisions, altIsHeld()); });
        };
        // A first commit has no parent to compare with, so the item is left out.
        if (!commit->firstParentHash().isEmpty())
            addChangesetItem(tr("Open Changeset"), QStringLiteral("arrow.up.right.square"),
                             {commit->firstParentHash(), commit->commitHash()});
        // The older commit in this list need not be the parent. If c1 and c3 change the file and
        // c2 between them does not, "Open Changeset" on c3 shows c2 to c3, while this item shows
        // c1 to c3.
        if (const EntryPointer older = entryForRow(rowWithCommitAfterRow(rowForEntry(entry))); older && older->commit())
            addChangesetItem(tr("Open Changeset with Previous"), QStringLiteral("arrow.up.arrow.down.square"),
                             {older->commit()->commitHash(), commit->commitHash()});
        menu->addSeparator();
        const QString hash = commit->commitHash();
        addHistoryMenuItem(*menu, tr("Copy Commit Hash"), QStringLiteral("number.square.fill"),
                           [hash] { QApplication::clipboard()->setText(hash); });
        if (!commit->message().isEmpty()) {
            const QString message = commit->message();
            addHistoryMenuItem(*menu, tr("Copy Commit Message"), QStringLiteral("Menu/text.quote.square.fill"),
                               [message] { QApplication::clipboard()->setText(message); });
        }
    }
    return menu;
}

bool TSLGitHistoryViewController::entryRightMouseDown(const EntryPointer &entry, QMouseEvent *)
{
    // Open details are closed before the menu appears, even when the click then turns out to have
    // no entry and is passed on.
    if (m_detailsEntry) {
        m_tableView->clearSelection();
        showCommitDetailsForEntry(nullptr);
    }
    if (!entry)
        return false;
    QMenu *menu = contextMenuForEntry(entry);
    // Set before the row is selected, so that the selection opens no details.
    m_currentContextMenu = menu;
    m_contextMenuEntry = entry;
    selectRow(rowForEntry(entry));
    // The row is looked up again, as the list may have changed while the menu was open. The
    // selection is cleared if it is still the one made for the menu; a different one stays. The
    // menu pointer is reset last, so that this change of selection is ignored as well.
    connect(menu, &QMenu::aboutToHide, this, [this, entry] {
        const int row = rowForEntry(entry);
        if (row >= 0 && row == selectedRow())
            m_tableView->clearSelection();
        m_currentContextMenu = nullptr;
    });
    menu->popup(QCursor::pos());
    return true;
}

bool TSLGitHistoryViewController::entryLeftMouseDown(const EntryPointer &entry, QMouseEvent *)
{
    // A click on the entry whose details are open closes them. Returning true keeps the press from
    // the table, which would otherwise select the row again and reopen them.
    if (!m_detailsEntry || m_detailsEntry != entry)
        return false;
    m_tableView->clearSelection();
    showCommitDetailsForEntry(nullptr);
    return true;
}

void TSLGitHistoryViewController::tableViewSelectionDidChange()
{
    if (m_currentContextMenu)
        return;
    const EntryPointer entry = entryForRow(selectedRow());
    // An empty selection or a group title leaves open details as they are.
    if (!entry)
        return;
    // Entries such as the working copy have no commit to describe.
    if (entry->historyItem().type() != TSLGitHistoryItem::Commit) {
        if (m_detailsEntry)
            showCommitDetailsForEntry(nullptr);
        return;
    }
    if (m_detailsEntry) {
        // The details follow the selection at once.
        showCommitDetailsForEntry(entry);
        return;
    }
    // A double click within this delay puts the entry into A instead.
    m_pendingDetailsEntry = entry;
    // With a double-click interval of 400 ms the delay is 200 ms. A further selection replaces the
    // pending entry and starts the delay again.
    m_detailsTimer.start(QApplication::doubleClickInterval() / 2);
}

void TSLGitHistoryViewController::showCommitDetailsForEntry(const EntryPointer &entry)
{
    // Null closes the details and is not counted as a use of them.
    if (!entry) {
        m_detailsEntry.reset();
        presentDetailsOfShownEntry();
        return;
    }
    TSLAnalytics::sharedAnalytics().trackShowHistoryCommitDetailsFrom(QStringLiteral("File History"));
    // Opening the details of the entry they show closes them.
    m_detailsEntry = m_detailsEntry == entry ? nullptr : entry;
    presentDetailsOfShownEntry();
}

// Brings the popover in line with m_detailsEntry, which callers set first: it closes the popover,
// opens it, or moves it to the entry's row.
void TSLGitHistoryViewController::presentDetailsOfShownEntry()
{
    // The row is -1 without an entry or a table, and negative too when the entry is no longer in
    // the list. The entry is then forgotten, so that a later request for it opens the details
    // instead of toggling them.
    const int row = m_detailsEntry && m_tableView ? rowForEntry(m_detailsEntry) : -1;
    if (row < 0) {
        m_detailsEntry.reset();
        if (m_detailViewController)
            m_detailViewController->dismissPopover();
        return;
    }
    // Made when details are first shown and then kept for later entries. The cast yields null when
    // the document is not a QObject.
    if (!m_detailViewController) {
        QObject *document
            = m_fileArrayController ? dynamic_cast<QObject *>(m_fileArrayController->document()) : nullptr;
        m_detailViewController = TSLGitCommitDetailViewControllerFactory::newDetailViewController(document, this, this);
    }
    const EntryPointer previous = entryForRow(rowWithCommitAfterRow(row));
    m_detailViewController->setPreviousEntry(previous);
    // Stays empty when there is no older commit, and is handed over even so, which takes away the
    // action of the entry shown before. The entry is captured by value because m_detailsEntry can
    // change before the action runs.
    TSLGitCommitDetailViewController::Action compare;
    if (previous)
        compare = [this, entry = m_detailsEntry](QObject *) { compareEntryWithPrevious(entry); };
    m_detailViewController->setCompareWithPreviousAction(compare);
    m_detailViewController->setEntry(m_detailsEntry);
    QRect rowRect = m_tableView->visualRect(m_tableView->model()->index(row, 0));
    // Stretches the anchor over the whole row. The right edge of a QRect is inclusive: a viewport
    // 300 wide gives 0 to 299.
    rowRect.setLeft(0);
    rowRect.setRight(m_tableView->viewport()->width() - 1);
    // The panel stands at the window's trailing side, so the details open towards the comparison and
    // move with the selection rather than closing.
    m_detailViewController->presentInPopover(rowRect, m_tableView->viewport(), TSLPopover::MinXEdge,
                                             TSLPopover::SemiTransient);
    // Presenting again may reuse the popover, so it is connected just once; a new one is connected
    // afresh. When the popover closes by itself, the entry is forgotten, and the next selection
    // goes through the delay again.
    TSLPopover *popover = m_detailViewController->popover();
    if (popover && popover != m_detailsPopover) {
        m_detailsPopover = popover;
        connect(popover, &TSLPopover::closed, this, [this] { m_detailsEntry.reset(); });
    }
}

void TSLGitHistoryViewController::dismissDetailPopover(QObject *)
{
    // Works through the toggle: if the details show the selected entry, asking for it again closes
    // them. With nothing selected the entry is null, which closes them too. A selected entry other
    // than the one shown is presented instead.
    showCommitDetailsForEntry(entryForRow(selectedRow()));
}

void TSLGitHistoryViewController::commitDetails(QObject *sender)
{
    showCommitDetailsForEntry(entryOfSender(sender));
}

void TSLGitHistoryViewController::commitDetailsA(QObject *)
{
    // The selection holds weak pointers, so an entry that has gone gives null. A side showing the
    // working copy has no commit, and the command does nothing; the same goes for B.
    const EntryPointer entry = m_viewSelection.entryA.lock();
    if (entry && entry->commit())
        showCommitDetailsForEntry(entry);
}

void TSLGitHistoryViewController::commitDetailsB(QObject *)
{
    const EntryPointer entry = m_viewSelection.entryB.lock();
    if (entry && entry->commit())
        showCommitDetailsForEntry(entry);
}

// The common gate of the changeset commands, which may pass incomplete data: an empty address, an
// empty list or any empty revision ends the command quietly. A first commit arrives as an empty
// parent hash plus its own hash and stops here.
void TSLGitHistoryViewController::changesetWithURL(const QUrl &url, const QStringList &revisions, bool inNewWindow)
{
    const bool missingRevision
        = std::any_of(revisions.begin(), revisions.end(), [](const QString &revision) { return revision.isEmpty(); });
    if (url.isEmpty() || revisions.isEmpty() || missingRevision)
        return;
    // No parent document is given for a new window, or when the panel has no file controller.
    TSFileArrayControllerDocument *parent
        = inNewWindow || !m_fileArrayController ? nullptr : m_fileArrayController->document();
    openChangeset(TGCDifftoolConfiguration::makeWithURL(url, revisions), parent);
}

namespace {

QUrl workingCopyURLOfHistoryCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    // An empty address makes changesetWithURL give up, so callers need no test of their own.
    return commit && commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
}

} // namespace

void TSLGitHistoryViewController::openChangeset(QObject *sender)
{
    const EntryPointer entry = entryOfSender(sender);
    const std::shared_ptr<TSLGitCommit> commit = entry ? entry->commit() : nullptr;
    // The parent comes first, so the changeset reads from old to new. The hash may be empty here;
    // changesetWithURL rejects it.
    if (commit)
        changesetWithURL(workingCopyURLOfHistoryCommit(commit), {commit->firstParentHash(), commit->commitHash()},
                         altIsHeld());
}

void TSLGitHistoryViewController::openChangesetA(QObject *)
{
    // Same pair as for a sender's entry, parent and commit, but taken from the version on side A.
    const EntryPointer entry = m_viewSelection.entryA.lock();
    if (entry && entry->commit())
        changesetWithURL(workingCopyURLOfHistoryCommit(entry->commit()),
                         {entry->commit()->firstParentHash(), entry->commit()->commitHash()}, altIsHeld());
}

void TSLGitHistoryViewController::openChangesetB(QObject *)
{
    const EntryPointer entry = m_viewSelection.entryB.lock();
    if (entry && entry->commit())
        changesetWithURL(workingCopyURLOfHistoryCommit(entry->commit()),
                         {entry->commit()->firstParentHash(), entry->commit()->commitHash()}, altIsHeld());
}

void TSLGitHistoryViewController::openChangesetAB(QObject *)
{
    const EntryPointer entryA = m_viewSelection.entryA.lock();
    const EntryPointer entryB = m_viewSelection.entryB.lock();
    // Both sides need a commit. The order is A then B, whichever is older, and the address comes
    // from A's commit.
    if (entryA && entryA->commit() && entryB && entryB->commit())
        changesetWithURL(workingCopyURLOfHistoryCommit(entryA->commit()),
                         {entryA->commit()->commitHash(), entryB->commit()->commitHash()}, altIsHeld());
}

void TSLGitHistoryViewController::cellOpenChangesetForHashes(TSLGitHistoryCellView *, const QStringList &hashes)
{
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    // The hashes go through as the chip gave them; the address is that of the panel's repository,
    // not of the cell's entry.
    if (gitRepository)
        changesetWithURL(gitRepository->workingCopyURL(), hashes, altIsHeld());
}

// Returns whether the item is enabled and, for some commands, updates its title or submenu on the
// way. Items are recognised by their "action" property; a name not listed here is enabled.
bool TSLGitHistoryViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property("action").toByteArray();
    const QString suffix = item->property("alternate").toBool() ? NewWindowSuffix : QString();
    const EntryPointer entryA = m_viewSelection.entryA.lock();
    const EntryPointer entryB = m_viewSelection.entryB.lock();
    const std::shared_ptr<TSLGitCommit> commitA = entryA ? entryA->commit() : nullptr;
    const std::shared_ptr<TSLGitCommit> commitB = entryB ? entryB->commit() : nullptr;
    if (action == "historyCompareWithPreviousVersion")
        return m_fileArrayController && m_fileArrayController->arrangedObjects().size() == 1;
    // "Next" means newer. The list runs from new to old, so next asks for a move up and previous
    // for a move down.
    if (action == "historySelectNextAB")
        return canMoveSelectionABUp();
    if (action == "historySelectPreviousAB")
        return canMoveSelectionABDown();
    if (action == "historySelectNextA")
        return canMoveSelectionAUp();
    if (action == "historySelectPreviousA")
        return canMoveSelectionADown();
    if (action == "historySelectNextB")
        return canMoveSelectionBUp();
    if (action == "historySelectPreviousB")
        return canMoveSelectionBDown();
    if (action == "commitDetailsA")
        return commitA != nullptr;
    if (action == "commitDetailsB")
        return commitB != nullptr;
    if (action == "openChangesetA" || action == "openChangesetB") {
        const std::shared_ptr<TSLGitCommit> &commit = action == "openChangesetA" ? commitA : commitB;
        const QString side = action == "openChangesetA" ? QStringLiteral("A") : QStringLiteral("B");
        // For a commit 1a2b3c4 on side A the title reads "Open Changeset A [1a2b3c4]", with the
        // suffix appended for the alternate item. Without a commit the old title stays and the
        // item is disabled.
        if (commit)
            item->setText(tr("Open Changeset %1 [%2]%3").arg(side, commit->shortHash(), suffix));
        return commit != nullptr;
    }
    if (action == "openChangesetAB") {
        if (commitA && commitB)
            item->setText(tr("Compare A to B [%1]..[%2]%3").arg(commitA->shortHash(), commitB->shortHash(), suffix));
        return commitA && commitB;
    }
    if (action == "selectBranch") {
        // Rebuilt first, so that the submenu belongs to the current repository. It is the same
        // menu the footer button opens, and a pick reaches refPopUpButtonDidPickReference either
        // way.
        updateRefsMenu();
        item->setMenu(m_refsPopupButton->popUpMenu());
    }
    return true;
}

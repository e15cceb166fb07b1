// The scope host's "Item A" and "Item B" menus and its file-properties
// popover.
#include "TSScopeLoadingViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFileMenuEntries.h"
#include "TSImageAdditions.h"
#include "TSLActionPerforming.h"
#include "TSLAnalytics.h"
#include "TSLFilePropertiesViewController.h"
#include "TSLFileShelfTexts.h"
#include "TSLFileShelfViewController.h"
#include "TSLPopover.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLWindowToolbarItem.h"
#include "TSResource.h"
#include "TSScopeViewControlling.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

namespace {

QByteArray hostMenuActionOf(const QAction *item)
{
    // A null item or one without the property gives an empty name, which matches no action in
    // validateHostMenuItem(), so the host leaves such an item undecided.
    return item ? item->property("action").toByteArray() : QByteArray();
}

// Items without a target go along the responder chain from the host's view.
QAction *hostChainItem(QMenu *menu, const QString &title, const QByteArray &action, QWidget *chainStart)
{
    QAction *item = menu->addAction(title);
    item->setProperty("action", action);
    // The menu may outlive the widget, so the start of the chain is held weakly. The item can be
    // captured as a plain pointer, because it is also the context of the connection and the
    // handler goes with it.
    QPointer<QWidget> start = chainStart;
    QObject::connect(item, &QAction::triggered, item,
                     [item, action, start] { sendAction(action, nullptr, item, start); });
    return item;
}

} // namespace

QString TSScopeLoadingViewController::titleForSpot(int spot)
{
    switch (spot) {
    case -1:
        return QStringLiteral("Any Item");
    case 1:
        return ItemATitle;
    case 2:
        return ItemBTitle;
    default:
        return QStringLiteral("None");
    }
}

std::shared_ptr<TSFile> TSScopeLoadingViewController::fileForSpot(int spot) const
{
    const TSFileArrayController *files = fileArrayController();
    if (!files)
        return nullptr;
    // Every spot other than 1 reads side B, so callers have to pass 1 or 2.
    return spot == 1 ? files->selectionA() : files->selectionB();
}

std::shared_ptr<TSResource> TSScopeLoadingViewController::resourceForSpot(int spot) const
{
    // With a changeset item the file list isn't consulted, not even for a missing side. An item
    // with one resource gives it for spot 1 and null for spot 2; value(0) gives null for an empty
    // list, while at(1) needs the size test.
    if (m_changesetItem) {
        const auto resources = m_changesetItem->resources();
        if (spot == 1)
            return resources.value(0);
        return resources.size() >= 2 ? resources.at(1) : nullptr;
    }
    const std::shared_ptr<TSFile> file = fileForSpot(spot);
    return file ? file->resource() : nullptr;
}

QString TSScopeLoadingViewController::titleForItem(int spot) const
{
    const std::shared_ptr<TSResource> resource = resourceForSpot(spot);
    return resource ? QStringLiteral(" %1").arg(resource->displayName()) : NoItemTitle;
}

QIcon TSScopeLoadingViewController::iconForItem(int spot)
{
    return TSLSymbolImage::iconForSymbol(spot == 1 ? QStringLiteral("a.square") : QStringLiteral("b.square"));
}

QAction *TSScopeLoadingViewController::removeItemForFile(const std::shared_ptr<TSFile> &file, QObject *parent) const
{
    const TSFileArrayController *files = fileArrayController();
    // The number of files that depend on this one goes into the item's title, so it is counted
    // when the menu is built.
    const qsizetype dependents = files ? files->numberOfDependentFilesFor(file.get()) : 0;
    auto *item
        = new QAction(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark")),
                      TSLFileShelfTexts::removeTitle(dependents, TSLFileShelfTexts::RemoveFromComparisonTitle), parent);
    item->setToolTip(RemoveFromComparisonToolTip);
    item->setProperty("action", QByteArrayLiteral("itemMenuRemoveFile"));
    // The method is const but the triggered item changes the host, hence the cast. Host and file
    // are held weakly because the item may outlive both; an expired file locks to null, which
    // itemMenuRemoveFile() ignores.
    QPointer<TSScopeLoadingViewController> host = const_cast<TSScopeLoadingViewController *>(this);
    std::weak_ptr<TSFile> weakFile = file;
    connect(item, &QAction::triggered, item, [host, weakFile] {
        if (host)
            host->itemMenuRemoveFile(weakFile.lock());
    });
    return item;
}

void TSScopeLoadingViewController::itemMenuRemoveFile(const std::shared_ptr<TSFile> &file)
{
    TSFileArrayController *files = fileArrayController();
    if (!files || !file)
        return;
    QPointer<TSScopeLoadingViewController> host = this;
    // The answer may come later than this call returns. The handler therefore holds the file by
    // shared_ptr, keeping it alive until then, and the host by a pointer that turns null.
    files->promptToSaveChangesAndThenRemoveObject(file, [host, file](bool remove) {
        // The list of that moment: the host may have changed it meanwhile.
        if (remove && host && host->fileArrayController())
            host->fileArrayController()->removeObject(file);
    });
}

void TSScopeLoadingViewController::itemMoveToNewComparison(const std::shared_ptr<TSFile> &file)
{
    // Null arrives here when the file is gone before its menu item is chosen.
    if (file)
        TSLFileShelfViewController::moveFilesToNewComparison({file});
}

// The first group of entries depends on both sides. With both filled it offers to remove this file
// or move it away; with this side empty it offers to add a file, and to compare with the previous
// version if the other file is in a Git repository; with this side alone filled it adds nothing.
// The file's own entries follow in each case where there is a file or a resource.
QMenu *TSScopeLoadingViewController::menuForItem(int spot, QWidget *parent)
{
    const std::shared_ptr<TSFile> file = fileForSpot(spot);
    const std::shared_ptr<TSFile> otherFile = fileForSpot(spot == 1 ? 2 : 1);
    const std::shared_ptr<TSResource> resource = resourceForSpot(spot);
    auto *menu = new QMenu(resource ? resource->displayName() : titleForSpot(spot), parent);
    // The view is asked for only if it is loaded already, so that building a menu doesn't bring it
    // into being.
    QWidget *chainStart = isViewLoaded() ? view() : nullptr;
    if (!isChangeset() && !isMerge()) {
        if (file && otherFile) {
            menu->addAction(removeItemForFile(file, menu));
            QAction *move = menu->addAction(MoveToNewComparisonTitle);
            move->setToolTip(MoveToNewComparisonToolTip);
            move->setProperty("action", QByteArrayLiteral("itemMoveToNewComparison"));
            QPointer<TSScopeLoadingViewController> host = this;
            std::weak_ptr<TSFile> weakFile = file;
            connect(move, &QAction::triggered, move, [host, weakFile] {
                if (host)
                    host->itemMoveToNewComparison(weakFile.lock());
            });
        } else if (!file) {
            const std::shared_ptr<TSResource> otherResource = otherFile ? otherFile->resource() : nullptr;
            if (otherResource && otherResource->gitRepository()) {
                QAction *compare
                    = hostChainItem(menu, CompareWithPreviousVersionTitle, "showDefaultHistoricalFile", chainStart);
                compare->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.left.arrow.right.circle")));
                compare->setToolTip(CompareWithPreviousVersionToolTip);
                compare->setShortcut(QKeySequence(Qt::CTRL | Qt::META | Qt::Key_P));
            }
            QAction *add = hostChainItem(menu, AddFileTitle, "addNewFile", chainStart);
            add->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("doc.badge.plus")));
            add->setToolTip(AddFileToolTip);
            add->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
        }
        menu->addSeparator();
    }
    // In a changeset the resource comes from the changeset item and may have no file in the list.
    // A file is then made just for building the entries; it isn't added to the list.
    std::shared_ptr<TSFile> entriesFile = file;
    if (!entriesFile && resource)
        entriesFile = TSFile::makeWithResource(resource);
    if (entriesFile)
        menu->addActions(TSFileMenuEntries::combinedEntries(*entriesFile, menu));
    return menu;
}

bool TSScopeLoadingViewController::isNavigationAction(const QByteArray &action)
{
    // These names must match the invokable methods in the header. A stepping action missing here
    // would not be validated by validateHostMenuItem().
    return action == "navigateSelectNextAction" || action == "navigateAlternateSelectNextAction"
        || action == "navigateSelectPreviousAction" || action == "navigateAlternateSelectPreviousAction";
}

TSChangesetItemStepping *TSScopeLoadingViewController::crossFileStepping() const
{
    // With the preference off the result is null, which both disables the stepping items during
    // validation and makes navigate() stop after the scope.
    if (!PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewControlling::TSCrossFileNavigateUserDefaultsKey))
        return nullptr;
    // Only the changeset window's document view steps from file to file.
    return dynamic_cast<TSChangesetItemStepping *>(documentViewController());
}

void TSScopeLoadingViewController::navigate(const QByteArray &action, bool forward, QObject *sender)
{
    // The scope has the first say. Stepping to another file is tried just when the scope didn't
    // perform the action, for instance because it has no such method.
    if (performAction(dynamic_cast<QObject *>(scopeViewController()), action, sender))
        return;
    if (TSChangesetItemStepping *stepping = crossFileStepping()) {
        const bool wrapAround
            = PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewControlling::TSWrapAroundUserDefaultsKey);
        // Going back, the previous file opens at its last change.
        stepping->advanceToAdjacentChangesetItemForward(forward, wrapAround, forward ? 0 : 1);
    }
}

bool TSScopeLoadingViewController::validateHostMenuItem(QAction *item, bool *enabled)
{
    // When the method returns false, enabled hasn't been written, so the caller must use its own
    // answer. Where an action is recognised, enabled must point to a bool.
    const QByteArray action = hostMenuActionOf(item);
    if (isNavigationAction(action)) {
        auto *scope = dynamic_cast<QObject *>(scopeViewController());
        // The scope must have both the action and a validator. If either is missing, the answer
        // comes from cross-file stepping below.
        if (scope && respondsToAction(scope, action) && answersMethod(scope, "validateMenuItem(QAction*)")) {
            // The validator is found by name at run time, since the scope interface doesn't have
            // to declare it. The direct call is needed for the result: a queued one could not
            // return a value.
            QMetaObject::invokeMethod(scope, "validateMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, *enabled),
                                      Q_ARG(QAction *, item));
            return true;
        }
        // "Next" occurs in the plain and the alternate forward action alike. The titles are set
        // for the plain two alone, putting back the standard wording in case a scope changed it;
        // the alternate items keep theirs.
        const bool forward = action.contains("Next");
        if (action == "navigateSelectNextAction")
            item->setText(NextChangeTitle);
        else if (action == "navigateSelectPreviousAction")
            item->setText(PreviousChangeTitle);
        TSChangesetItemStepping *stepping = crossFileStepping();
        *enabled = stepping
            && stepping->canAdvanceToAdjacentChangesetItemForward(
                forward,
                PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewControlling::TSWrapAroundUserDefaultsKey));
        return true;
    }
    if (action == "itemAAction" || action == "itemBAction") {
        const int spot = action == "itemAAction" ? 1 : 2;
        // A changeset item with a single resource hides "Item B" this way. In a plain comparison
        // an empty side stays visible, titled " No Item", because its menu offers to add a file.
        if (isChangeset() && !resourceForSpot(spot)) {
            item->setVisible(false);
            *enabled = true;
            return true;
        }
        // Undoes the hiding from an earlier validation, when the side had no resource.
        item->setVisible(true);
        item->setText(titleForItem(spot));
        item->setIcon(iconForItem(spot));
        // Spot 1 uses slot 0 and spot 2 slot 1. The pointer is null at first, and again when the
        // menu was deleted together with its parent view.
        QPointer<QMenu> &previous = m_itemMenus[spot - 1];
        // The menu goes with the view at the latest: a comparison closed
        // leaves none of its menus behind.
        QMenu *menu = menuForItem(spot, isViewLoaded() ? view() : nullptr);
        // A new menu is built at each validation, so its entries fit the present files. It is
        // attached before the old one is given up, so the item never refers to a menu on its way
        // out.
        item->setMenu(menu);
        // Deletion waits for the event loop, since validation may happen while the old menu is
        // still in use further up the call stack.
        if (previous)
            previous->deleteLater();
        previous = menu;
        *enabled = menu != nullptr;
        return true;
    }
    if (action == "toggleFileProperties") {
        // Must come before canShowFileProperties(), which asks the properties controller about the
        // files it was last given.
        updateFilesInfo();
        const TSDocumentViewController *content = documentViewController();
        *enabled = content && content->showsFileInfoButton() && canShowFileProperties();
        auto *toolbarItem = qobject_cast<TSLWindowToolbarItem *>(item);
        // The same action serves a menu item and the toolbar's button. A plain QAction fails the
        // cast and gets a title that follows the popover's state; the toolbar item goes on to the
        // symbol.
        if (!toolbarItem || toolbarItem->itemIdentifier() != TSLToolbar::TSToolbarFilesInfoIdentifier) {
            item->setText(m_filePropertiesPopoverVisibilityState == 2 ? HideFilePropertiesTitle
                                                                      : ShowFilePropertiesTitle);
            return true;
        }
        // The toolbar's button is on only in the key window, and tells by its symbol whether the files differ.
        *enabled = *enabled && isViewLoaded() && view()->isActiveWindow();
        // A disabled button keeps the symbol it had, since the icon is renewed just for an enabled
        // one.
        if (*enabled) {
            const QIcon icon = TSLSymbolImage::iconForSymbol(
                filesInfoSymbolForDifference(m_filePropertiesViewController->filePropertiesDifference()));
            item->setIcon(icon);
            if (auto *button = qobject_cast<QAbstractButton *>(toolbarItem->view()))
                button->setIcon(icon);
        }
        return true;
    }
    return false;
}

QString TSScopeLoadingViewController::filesInfoSymbolForDifference(int filePropertiesDifference)
{
    return filePropertiesDifference != 0 ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle");
}

bool TSScopeLoadingViewController::canShowFileProperties() const
{
    return m_filePropertiesViewController->canShowFileProperties();
}

void TSScopeLoadingViewController::updateFilesInfo()
{
    const TSFileArrayController *files = fileArrayController();
    // Without a file list both sides are set to null, so no files of an earlier list linger in the
    // properties table.
    m_filePropertiesViewController->setFileA(files ? files->selectionA() : nullptr,
                                             files ? files->selectionB() : nullptr);
}

TSLPopover *TSScopeLoadingViewController::filesInfoPopover() const
{
    return m_filesInfoPopover;
}

void TSScopeLoadingViewController::toggleFileProperties(QObject *sender)
{
    // The state runs from 0 through 1, 2 and 3 back to 0. State 2 closes, state 0 goes on to open,
    // and the check after this one drops a toggle in between.
    if (m_filePropertiesPopoverVisibilityState == 2 && m_filesInfoPopover) {
        m_filesInfoPopover->close();
        return;
    }
    if (m_filePropertiesPopoverVisibilityState != 0)
        return;
    QWidget *anchor = qobject_cast<QAbstractButton *>(sender);
    if (!anchor && isViewLoaded()) {
        // Reached when the sender is no button, such as a menu item or null. The toolbar item's
        // view must be visible, because the popover is placed against it.
        const auto items = view()->window()->findChildren<TSLWindowToolbarItem *>();
        for (TSLWindowToolbarItem *item : items) {
            if (item->itemIdentifier() == TSLToolbar::TSToolbarFilesInfoIdentifier && item->view()
                && item->view()->isVisible()) {
                anchor = item->view();
                break;
            }
        }
    }
    // Leaving here changes nothing: the state is still 0, so the next toggle can try again.
    if (!anchor)
        return;
    TSLAnalytics::sharedAnalytics().trackShowFileProperties();
    updateFilesInfo();
    QWidget *content = m_filePropertiesViewController->view();
    const QSize size = m_filePropertiesViewController->popoverSize();
    // The size is fixed before the popover is built around the content, so the popover is laid out
    // for the final size.
    content->setFixedSize(size);
    auto *popover = new TSLPopover(content, anchor, TSLPopover::Transient);
    // The table belongs to its view controller, which outlives every popover.
    popover->setDeletesWhenClosed(false);
    QPointer<TSScopeLoadingViewController> host = this;
    // Always agrees to the closing; the question merely serves as the moment to note that it has
    // begun. From here until the closed signal a toggle has no effect.
    popover->setShouldClose([host] {
        if (host)
            host->m_filePropertiesPopoverVisibilityState = 3;
        return true;
    });
    connect(popover, &TSLPopover::closed, this, [this, popover] {
        m_filePropertiesPopoverVisibilityState = 0;
        // The view is taken out of the popover before deleteLater() takes effect. As a child it
        // would be destroyed with the popover, although its controller goes on using it for the
        // next opening.
        if (m_filePropertiesViewController && m_filePropertiesViewController->isViewLoaded())
            m_filePropertiesViewController->view()->setParent(nullptr);
        popover->deleteLater();
        m_filesInfoPopover = nullptr;
    });
    m_filesInfoPopover = popover;
    // Set before the popover is shown, so a toggle that arrives during the showing already finds
    // state 1 and is dropped.
    m_filePropertiesPopoverVisibilityState = 1;
    popover->showRelativeToRect(anchor->rect(), anchor, TSLPopover::MaxYEdge);
    // Runs once control is back in the event loop, and not at all if the popover is deleted first.
    // The check for 1 keeps a popover that began to close meanwhile, now at 3 or 0, from being put
    // back to 2.
    QTimer::singleShot(0, popover, [host] {
        if (host && host->m_filePropertiesPopoverVisibilityState == 1)
            host->m_filePropertiesPopoverVisibilityState = 2;
    });
}

/*
 * Builds the main window's toolbar from the item identifiers that the document view controller and
 * the active scope provide. updateWindowToolbar makes a fresh toolbar, asks both providers for
 * their identifiers and composes them; only a changed composition, or the lack of an installed
 * toolbar, leads to an install. Installing turns each placed identifier into an item, found in a
 * fixed order of sources. Two toolbars can exist at once, the newest one made and the one in the
 * window, while a single title view moves between them, so the old toolbar must be taken down
 * before the new one is filled.
 */
#include "TSMainWindowController.h"

#include "PLUserDefaults.h"
#include "QKViewController.h"
#include "TSDocument.h"
#include "TSDocumentViewController.h"
#include "TSLMainWindowTitleView.h"
#include "TSLResponderChain.h"
#include "TSLToolbar.h"
#include "TSLToolbarItem.h"
#include "TSScopeViewController.h"

#include <QAction>
#include <QVBoxLayout>

#include <cmath>

using Composition = TSMainWindowToolbarComposition;

namespace {

// A fixed space between groups of items, as wide as the gap between two buttons.
constexpr int MainWindowToolbarSpaceWidth = 8;

Composition::Provided providedByDocumentViewController(const TSDocumentViewController *controller, QToolBar *toolbar)
{
    if (!controller)
        return {};
    return {controller->centeredToolbarItemIdentifier(toolbar), controller->toolbarLeadingItemIdentifiers(toolbar),
            controller->toolbarCenterItemIdentifiers(toolbar), controller->toolbarTrailingItemIdentifiers(toolbar)};
}

// The centered identifier stays empty: only the document view controller can name one.
Composition::Provided providedByScope(const TSScopeViewController *scope, QToolBar *toolbar)
{
    if (!scope)
        return {};
    return {QString(), scope->toolbarLeadingItemIdentifiers(toolbar), scope->toolbarCenterItemIdentifiers(toolbar),
            scope->toolbarTrailingItemIdentifiers(toolbar)};
}

Composition::DocumentKind toolbarDocumentKind(const TSDocument *document)
{
    // Merge is tested first, so a merge document counts as Merge whatever its documentType() is.
    if (document && document->isMerge())
        return Composition::DocumentKind::Merge;
    if (document && document->documentType() == TSDocument::ChangesetType)
        return Composition::DocumentKind::Changeset;
    return Composition::DocumentKind::Other;
}

TSScopeViewController *toolbarScopeViewController(const TSDocument *document)
{
    // The cast gives null when the active scope controller is of another type or absent, and
    // callers treat that as no scope.
    return document ? dynamic_cast<TSScopeViewController *>(document->windows().activeScopeViewController()) : nullptr;
}

// The centered identifier is not looked at here; a caller that accepts it must compare it
// separately.
bool providerListsIdentifier(const Composition::Provided &provided, const QString &identifier)
{
    return provided.leading.contains(identifier) || provided.center.contains(identifier)
        || provided.trailing.contains(identifier);
}

QWidget *toolbarSpacer(QSizePolicy::Policy horizontalPolicy)
{
    auto *spacer = new QWidget;
    spacer->setSizePolicy(horizontalPolicy, QSizePolicy::Preferred);
    // A flexible spacer passes its own minimum width, 0 for a new widget, which pins it to 0 until
    // the maximum is lifted below. It can then grow from 0 upward, while a fixed one stays at 8.
    spacer->setFixedWidth(horizontalPolicy == QSizePolicy::Fixed ? MainWindowToolbarSpaceWidth
                                                                 : spacer->minimumWidth());
    if (horizontalPolicy != QSizePolicy::Fixed)
        spacer->setMaximumWidth(QWIDGETSIZE_MAX);
    return spacer;
}

} // namespace

// The toolbar made last, which need not be the one on screen: after an update with an unchanged
// composition it is a spare that the next makeWindowToolbar() deletes.
TSLToolbar *TSMainWindowController::windowToolbar() const
{
    return m_windowToolbar;
}

TSLToolbar *TSMainWindowController::installedToolbar() const
{
    return m_installedToolbar;
}

TSLToolbarItem *TSMainWindowController::mainWindowTitleToolbarItem() const
{
    return m_mainWindowTitleToolbarItem;
}

// A toolbar that the window never showed has no other owner.
TSLToolbar *TSMainWindowController::makeWindowToolbar()
{
    if (m_windowToolbar && m_windowToolbar != m_installedToolbar)
        delete m_windowToolbar;
    m_windowToolbar = new TSLToolbar(TSDefaultToolbarIdentifier);
    return m_windowToolbar;
}

void TSMainWindowController::updateWindowToolbar()
{
    window();
    configureMainWindowTitleViewIfNeeded();
    TSDocument *document = m_document;
    TSDocumentViewController *documentViewController
        = document ? document->windows().documentViewController() : nullptr;
    TSScopeViewController *scope = toolbarScopeViewController(document);
    TSLToolbar *toolbar = makeWindowToolbar();

    // Copied before the member is overwritten, since the comparison below decides whether the
    // toolbar is rebuilt.
    const Composition old = m_toolbarComposition;
    m_toolbarComposition = Composition::compose(providedByDocumentViewController(documentViewController, toolbar),
                                                providedByScope(scope, toolbar), toolbarDocumentKind(document),
                                                shouldUseCustomMainWindowTitleView());
    bool visible = true;
    if (documentViewController || scope) {
        if (m_toolbarComposition != old || !m_installedToolbar)
            installWindowToolbar(toolbar);
        // The reader view default hides the toolbar but leaves it installed, so a later update can
        // show it again without a rebuild.
        visible
            = !PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
    } else if (document && document->isEmptyDocument()) {
        // Only an empty document without controllers loses its toolbar. With no document, or a
        // non-empty one that has no controllers, the installed toolbar stays and is shown.
        removeInstalledToolbar();
    }
    if (m_installedToolbar)
        m_installedToolbar->setVisible(visible);
}

void TSMainWindowController::removeInstalledToolbar()
{
    TSLToolbar *old = m_installedToolbar;
    if (!old)
        return;
    if (QLayout *layout = window()->layout())
        layout->removeWidget(old);
    old->hide();
    // Out of the window at once, before any view it holds leaves it: leaving
    // the window walks the focus order of every tab's widgets, once for the
    // toolbar and its views together instead of once for each.
    old->setParent(nullptr);
    // The title view leaves with its item, ready for the next toolbar.
    if (m_mainWindowTitleToolbarItem)
        old->removeAction(m_mainWindowTitleToolbarItem);
    // Cleared now because deletion is deferred: until the event loop deletes the old toolbar,
    // installedToolbar() must not return it.
    m_installedToolbar = nullptr;
    // An item of the old toolbar may be sending the action that led here.
    old->deleteLater();
}

void TSMainWindowController::installWindowToolbar(TSLToolbar *toolbar)
{
    // This has to come before any item is made. Making the title item puts the shared title view
    // into it and overwrites m_mainWindowTitleToolbarItem, after which the removal would look for
    // the new item in the old toolbar.
    removeInstalledToolbar();
    for (const QString &identifier : m_toolbarComposition.placedItemIdentifiers())
        addItemToToolbar(toolbar, identifier);
    toolbar->setParent(window());
    windowContentLayout()->insertWidget(0, toolbar);
    // Set before validation, because validateToolbarItem() hands m_installedToolbar to the
    // document view controller.
    m_installedToolbar = toolbar;
    toolbar->validateVisibleItems();
}

void TSMainWindowController::addItemToToolbar(TSLToolbar *toolbar, const QString &identifier)
{
    if (identifier == Composition::NSToolbarFlexibleSpaceItemIdentifier) {
        toolbar->addWidget(toolbarSpacer(QSizePolicy::Expanding));
        return;
    }
    if (identifier == Composition::NSToolbarSpaceItemIdentifier) {
        toolbar->addWidget(toolbarSpacer(QSizePolicy::Fixed));
        return;
    }
    if (identifier == Composition::NSToolbarSidebarTrackingSeparatorItemIdentifier) {
        toolbar->addSeparator();
        return;
    }
    // An identifier that no source recognizes gives null and is skipped, leaving no gap.
    QAction *item = toolbarItemForItemIdentifier(toolbar, identifier);
    if (!item)
        return;
    // QToolBar::addAction() does not take ownership, so an item without a parent is given to the
    // toolbar and deleted with it. One that has a parent keeps its owner.
    if (!item->parent())
        item->setParent(toolbar);
    // validateToolbarItem() reads the identifier back from the object name. A name the provider
    // has already set is kept.
    if (item->objectName().isEmpty())
        item->setObjectName(identifier);
    // An item that shows nothing keeps its place without a button.
    auto *windowItem = qobject_cast<TSLWindowToolbarItem *>(item);
    if (windowItem && !windowItem->view() && item->icon().isNull() && item->text().isEmpty())
        item->setVisible(false);
    toolbar->addAction(item);
}

// Reflects the composition stored by the last updateWindowToolbar(), but reads the merge state and
// title setting afresh.
QStringList TSMainWindowController::toolbarDefaultItemIdentifiers() const
{
    const bool mergeWithCustomTitle = m_document && m_document->isMerge() && shouldUseCustomMainWindowTitleView();
    return m_toolbarComposition.itemIdentifiers(mergeWithCustomTitle);
}

// The first source that yields an item wins: the title view, the files info item, the document
// view controller, the scope, then the shared TSLToolbar items. Null means that none of them made
// one.
QAction *TSMainWindowController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier == Composition::TSToolbarMainWindowTitleItemIdentifier) {
        configureMainWindowTitleViewIfNeeded();
        if (!m_mainWindowTitleView)
            return nullptr;
        auto *item = new TSLToolbarItem(identifier);
        item->setView(m_mainWindowTitleView, false);
        // Stored before the size update, which returns early while this member is null.
        m_mainWindowTitleToolbarItem = item;
        updateMainWindowTitleToolbarItemSize();
        return item;
    }
    if (identifier == TSLToolbar::TSToolbarFilesInfoIdentifier)
        return TSLToolbar::toolbarItemForIdentifier(identifier, this);

    TSDocumentViewController *documentViewController
        = m_document ? m_document->windows().documentViewController() : nullptr;
    QAction *item = nullptr;
    const Composition::Provided fromDocument = providedByDocumentViewController(documentViewController, toolbar);
    if (documentViewController
        && (providerListsIdentifier(fromDocument, identifier) || fromDocument.centered == identifier))
        item = documentViewController->toolbarItemForItemIdentifier(toolbar, identifier);
    TSScopeViewController *scope = toolbarScopeViewController(m_document);
    // The scope is also asked when the document view controller lists the identifier but returns
    // no item for it.
    if (!item && scope && providerListsIdentifier(providedByScope(scope, toolbar), identifier))
        item = scope->toolbarItemForItemIdentifier(toolbar, identifier);
    if (item)
        return item;
    // Paste is matched ahead of the general prefix test, which would pass nullptr in place of the
    // document.
    if (identifier == TSLToolbar::TSToolbarPasteItemIdentifier)
        return TSLToolbar::toolbarItemForIdentifier(identifier, m_document);
    if (identifier.startsWith(QLatin1String("TSToolbar")))
        return TSLToolbar::toolbarItemForIdentifier(identifier, nullptr);
    return nullptr;
}

// The document view controller answers for its own leading and trailing items, and its answer is
// final even when false. Other items, its center ones included, go to the shown scope loading
// controllers. An item that nobody answers for is invalid.
bool TSMainWindowController::validateToolbarItem(QAction *item)
{
    TSDocumentViewController *documentViewController
        = m_document ? m_document->windows().documentViewController() : nullptr;
    if (documentViewController && answersMethod(documentViewController, "validateToolbarItem(QAction*)")) {
        const Composition::Provided fromDocument
            = providedByDocumentViewController(documentViewController, m_installedToolbar);
        const QString identifier = item->objectName();
        if (fromDocument.leading.contains(identifier) || fromDocument.trailing.contains(identifier)) {
            bool answer = false;
            // Called by name, so the method must be invokable through the meta-object. The direct
            // connection runs it at once, which fills answer before it is returned.
            QMetaObject::invokeMethod(documentViewController, "validateToolbarItem", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, answer), Q_ARG(QAction *, item));
            return answer;
        }
    }
    bool answer = false;
    enumerateShownSubControllers([&](QKViewController *controller, bool &stop) {
        // Returning without setting stop passes over this controller; the first one that can
        // answer sets it.
        if (!controller->inherits("TSScopeLoadingViewController")
            || !answersMethod(controller, "validateToolbarItem(QAction*)"))
            return;
        QMetaObject::invokeMethod(controller, "validateToolbarItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                  Q_ARG(QAction *, item));
        stop = true;
    });
    return answer;
}

void TSMainWindowController::updateMainWindowTitleToolbarItemSize()
{
    if (!m_mainWindowTitleToolbarItem || !m_mainWindowTitleView)
        return;
    // The ideal size is used only if both sides are positive; otherwise the minimum size hint
    // replaces it, and if that is empty too, the item keeps its present limits.
    QSize size = m_mainWindowTitleView->idealContentSize();
    if (size.width() <= 0 || size.height() <= 0)
        size = m_mainWindowTitleView->minimumSizeHint();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // Both limits share one height, so only the width can give. An ideal size of 300 by 22 allows
    // widths from MinimumWidth to 300 at a height of 22.
    m_mainWindowTitleToolbarItem->setMinSizeMaxSize(QSize(TSLMainWindowTitleView::MinimumWidth, size.height()), size);
}

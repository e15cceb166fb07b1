// The file commands of the changeset sidebar's lists: the context menu of a
// file or folder row, the actions behind it, their validation for menus
// anywhere in the window, and the preview of the selection.

#include "TSChangesetListContentViewController.h"

#include "TGCDifftoolConfiguration.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemCellDelegate.h"
#include "TSChangesetModel.h"
#include "TSImageAdditions.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLPreviewPanel.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSResource.h"
#include "TSResourceMenuActions.h"
#include "TSStagingController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace {

// Fills the context menu of a changeset list, runs the commands behind it and feeds the selection
// to the preview panel. A menu item carries its method's name and the stable identifier of the
// file it was made for as dynamic properties; triggering it invokes that method by name with the
// menu item as sender, and validation reads the same two properties. Commands that take a sender's
// file fall back to the list's selection, while the preview works from the selection alone. The
// menu must be made before entries are appended or it is popped up, since those steps use it
// without a null test.
const char *const ListCommandItemProperty = "changesetItemIdentifier";
// False marks a plain item and true its alternate; an item without the property takes no part in
// the swap.
const char *const ListCommandAlternateProperty = "alternateMenuItem";

// Swaps the plain and "… in New Window" items while Alt goes down and up in an open menu.
class ListCommandAlternateKeyWatcher : public QObject
{
public:
    explicit ListCommandAlternateKeyWatcher(QMenu *menu)
        : QObject(menu)
    {
        // The filter sits on the menu alone, so the watched object below can be cast to QMenu
        // without a check. The menu is also the watcher's parent and deletes it.
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt)
            TSChangesetListContentViewController::setAlternateMenuItemsShown(static_cast<QMenu *>(watched),
                                                                             event->type() == QEvent::KeyPress);
        // The base filter returns false, so the menu still receives the Alt key itself.
        return QObject::eventFilter(watched, event);
    }
};

QIcon listCommandIcon(const QString &symbol)
{
    // The colour is baked into the pixmap when the icon is made; a later palette change does not
    // reach an existing icon.
    return QIcon(TSLSymbolImage::tintedPixmap(TSLSymbolImage::iconForSymbol(symbol), 16,
                                              QApplication::palette().color(QPalette::WindowText)));
}

QString listCommandFileName(const TSChangesetItem::Pointer &item)
{
    // A null item, an item without resources and a null first resource all end as an empty name.
    // Otherwise the part after the last slash is taken: "src/ui/main.cpp" gives "main.cpp", and a
    // path without a slash is returned whole.
    const QString path = item && !item->resources().isEmpty() && item->resources().first()
        ? item->resources().first()->relativePath()
        : QString();
    return path.section(u'/', -1);
}

} // namespace

bool TSChangesetListContentViewController::canSelectPreviousChangesetItem() const
{
    // The answer depends on the filtered list and not on the selected row, so stepping stays
    // enabled on the first and last rows too.
    return m_changesetArrayController && m_changesetArrayController->filterKeepsMoreThan(1);
}

void TSChangesetListContentViewController::makeContextMenu(QWidget *owner)
{
    // The owner widget deletes the menu, and this raw pointer is not cleared then.
    m_contextMenu = new QMenu(owner);
    new ListCommandAlternateKeyWatcher(m_contextMenu);
}

// The action must be the exact name of an invokable method taking one QObject pointer: it is
// looked up at run time, so a misspelt name compiles and fails only when triggered. The item must
// not be null.
QAction *TSChangesetListContentViewController::addCommandItem(QMenu *menu, const QString &title, const QString &symbol,
                                                              const char *action, const QKeySequence &shortcut,
                                                              const TSChangesetItem::Pointer &item)
{
    QAction *menuItem = menu->addAction(title);
    if (!symbol.isEmpty())
        menuItem->setIcon(listCommandIcon(symbol));
    menuItem->setShortcut(shortcut);
    menuItem->setShortcutVisibleInContextMenu(true);
    // Both properties have to be in place before the validation below; without the name every
    // command would count as enabled, and without the identifier the selected row would be judged
    // instead of this one.
    menuItem->setProperty(TSLActionPropertyName, QByteArray(action));
    // Storing the identifier instead of the item means that the command looks the item up again
    // when it runs.
    menuItem->setProperty(ListCommandItemProperty, item->stableIdentifier());
    // The lambda keeps its own copy of the name, so it does not depend on how long the caller's
    // string lives.
    const QByteArray name(action);
    connect(menuItem, &QAction::triggered, this,
            [this, menuItem, name] { QMetaObject::invokeMethod(this, name.constData(), Q_ARG(QObject *, menuItem)); });
    // Enabled is settled once, while the menu is being built; it does not follow changes made
    // while the menu is open.
    menuItem->setEnabled(validateMenuItem(menuItem));
    return menuItem;
}

void TSChangesetListContentViewController::setAlternateMenuItemsShown(QMenu *menu, bool shown)
{
    for (QAction *item : menu->actions()) {
        // With shown true, an item holding true appears and one holding false hides; with shown
        // false it is the reverse.
        if (item->property(ListCommandAlternateProperty).isValid())
            item->setVisible(item->property(ListCommandAlternateProperty).toBool() == shown);
    }
}

void TSChangesetListContentViewController::appendFileCommands(const TSChangesetItem::Pointer &item,
                                                              bool withCopyFilename)
{
    // The item must not be null. Without resources, the pair for the file history is the one
    // command offered.
    const bool hasResources = !item->resources().isEmpty();
    // Makes both variants of a command under one method name; the key "O" gives Meta+Shift+O and
    // Meta+Alt+Shift+O. Both are visible until the swap at the end of this method.
    const auto pair = [&](const QString &title, const QString &symbol, const char *action, const QString &key) {
        QAction *plain = addCommandItem(m_contextMenu, title, symbol, action,
                                        QKeySequence(QStringLiteral("Meta+Shift+") + key), item);
        QAction *alternate = addCommandItem(m_contextMenu, title + QStringLiteral(" in New Window"), symbol, action,
                                            QKeySequence(QStringLiteral("Meta+Alt+Shift+") + key), item);
        plain->setProperty(ListCommandAlternateProperty, false);
        alternate->setProperty(ListCommandAlternateProperty, true);
    };
    if (hasResources)
        pair(QStringLiteral("Open as Comparison"), QStringLiteral("Menu/open.as.comparison"), "openInNewComparison",
             QStringLiteral("O"));
    pair(QStringLiteral("Open File History"), QStringLiteral("Menu/open.file.history"), "openFileHistory",
         QStringLiteral("H"));
    m_contextMenu->addSeparator();
    if (hasResources) {
        if (withCopyFilename)
            addCommandItem(m_contextMenu, QStringLiteral("Copy Filename"), QStringLiteral("doc.on.doc"), "copyFilename",
                           QKeySequence(), item);
        addCommandItem(m_contextMenu, QStringLiteral("Reveal Current Version in File Manager"),
                       QStringLiteral("Toolbar/General/Finder"), "revealCurrentVersion",
                       QKeySequence(QStringLiteral("Meta+Shift+R")), item);
        addCommandItem(m_contextMenu, QStringLiteral("Quick Look"), QStringLiteral("eye"), "quickLookSelection",
                       QKeySequence(QStringLiteral("Ctrl+Y")), item);
        m_contextMenu->addSeparator();
    }
    appendSideEntries(m_contextMenu, item);
    // The key watcher sees only changes of Alt while the menu is open, so an Alt already held must
    // be applied here, after all the pairs exist.
    setAlternateMenuItemsShown(m_contextMenu, QApplication::keyboardModifiers() & Qt::AltModifier);
}

void TSChangesetListContentViewController::appendSideEntries(QMenu *menu, const TSChangesetItem::Pointer &item)
{
    // A single side puts its entries straight into the menu, two sides get a submenu each, and any
    // other count adds nothing.
    const auto &resources = item->resources();
    if (resources.size() == 1) {
        appendCombinedMenuEntries(menu, resources.first());
        return;
    }
    if (resources.size() != 2)
        return;
    // The first resource is side A and the last is side B, the same order the preview titles use.
    const std::array<std::pair<std::shared_ptr<TSResource>, QIcon>, 2> sides = {{
        {resources.first(), menuAIcon()},
        {resources.last(), menuBIcon()},
    }};
    for (const auto &[resource, icon] : sides) {
        // The menu is passed as parent because addMenu() does not take ownership of a submenu.
        auto *submenu = new QMenu(resource->displayName(), menu);
        submenu->setIcon(
            QIcon(TSLSymbolImage::tintedPixmap(icon, 16, QApplication::palette().color(QPalette::WindowText))));
        appendCombinedMenuEntries(submenu, resource);
        menu->addMenu(submenu);
    }
}

void TSChangesetListContentViewController::appendFolderEntries(const QString &folder)
{
    // An empty folder adds nothing, and a menu left without entries is then not popped up.
    if (!folder.isEmpty())
        m_contextMenu->addActions(defaultMenuEntries(QUrl::fromLocalFile(folder), m_contextMenu));
}

void TSChangesetListContentViewController::popUpContextMenu(QWidget *viewport, const QPoint &position)
{
    // The position is in viewport coordinates. popup() returns at once, so commands run later from
    // the event loop, not within this call.
    if (!m_contextMenu->isEmpty())
        m_contextMenu->popup(viewport->mapToGlobal(position));
}

QString TSChangesetListContentViewController::fullPathForItem(const TSChangesetItem::Pointer &item) const
{
    const auto &model = m_changesetArrayController ? m_changesetArrayController->changesetModel() : nullptr;
    if (!item || !model || item->resources().isEmpty() || !item->resources().first())
        return {};
    const QString path = pathInsideWorkingCopy(model->workingCopyRoot(), item->resources().first()->relativePath());
    // A file deleted from the working copy gives an empty path here, which is what disables its
    // history and reveal commands.
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

QString TSChangesetListContentViewController::fullPathForRelativeFolder(const QString &relativePath) const
{
    const auto &model = m_changesetArrayController ? m_changesetArrayController->changesetModel() : nullptr;
    if (!model || relativePath.isEmpty())
        return {};
    return pathInsideWorkingCopy(model->workingCopyRoot(), relativePath);
}

TSChangesetItem::Pointer TSChangesetListContentViewController::selectedOrSenderItem(QObject *sender) const
{
    // The row under a context menu need not be the selected one, so the sender's identifier comes
    // first. A null sender, a menu item without an identifier or an identifier that no longer
    // matches leads to the selection.
    const QVariant identifier = sender ? sender->property(ListCommandItemProperty) : QVariant();
    if (identifier.isValid() && m_changesetArrayController) {
        if (auto item = m_changesetArrayController->changesetItemForStableIdentifier(identifier.toString()))
            return item;
    }
    return selectedItem();
}

bool TSChangesetListContentViewController::opensInNewWindow(QObject *sender)
{
    // An absent property reads as false, so for plain items and senders from other menus the Alt
    // key held at this moment decides.
    if (sender && sender->property(ListCommandAlternateProperty).toBool())
        return true;
    return QApplication::keyboardModifiers() & Qt::AltModifier;
}

void TSChangesetListContentViewController::openInNewComparison(QObject *sender)
{
    const TSChangesetItem::Pointer item = selectedOrSenderItem(sender);
    if (!item) {
        QApplication::beep();
        return;
    }
    QList<TSStagedURL> urls;
    // The sides are passed on in the item's order, so A stays before B.
    for (const auto &resource : item->resources())
        urls.append(TSStagedURL{resource->dataURL(), std::nullopt, resource->displayName()});
    TSDocument *parent = opensInNewWindow(sender) ? nullptr : changesetDocument();
    TSStagingController::sharedController().openDocumentForURLs(urls, parent);
}

void TSChangesetListContentViewController::openFileHistory(QObject *sender)
{
    const TSChangesetItem::Pointer item = selectedOrSenderItem(sender);
    if (!item) {
        QApplication::beep();
        return;
    }
    // A path that is not empty also proves that the array controller exists, which is why it is
    // used below without a test.
    const QString path = fullPathForItem(item);
    if (path.isEmpty())
        return;
    TGCDifftoolConfiguration::TokenList tokens;
    const auto &model = m_changesetArrayController->changesetModel();
    // Without a configuration or revision tokens the list stays empty and the history is opened
    // all the same.
    if (const auto configuration = model ? model->difftoolConfiguration() : nullptr)
        tokens = configuration->revisionTokens().value_or(TGCDifftoolConfiguration::TokenList());
    TSDocument *parent = opensInNewWindow(sender) ? nullptr : changesetDocument();
    TSStagingController::sharedController().openDocumentForURLRevisionTokens(QUrl::fromLocalFile(path), tokens, parent);
}

void TSChangesetListContentViewController::revealCurrentVersion(QObject *sender)
{
    const QString path = fullPathForItem(selectedOrSenderItem(sender));
    if (!path.isEmpty())
        revealInFileManager(path);
}

void TSChangesetListContentViewController::copyRelativePath(QObject *sender)
{
    const TSChangesetItem::Pointer item = selectedOrSenderItem(sender);
    // Unlike the history and reveal commands, this does not need the file to exist on disk.
    const QString path = item && !item->resources().isEmpty() ? item->resources().first()->relativePath() : QString();
    if (!path.isEmpty())
        QGuiApplication::clipboard()->setText(path);
}

void TSChangesetListContentViewController::copyFilename(QObject *sender)
{
    // Validation uses the same helper, so the command is enabled exactly when there is a name to
    // copy.
    const QString name = listCommandFileName(selectedOrSenderItem(sender));
    if (!name.isEmpty())
        QGuiApplication::clipboard()->setText(name);
}

QList<QUrl> TSChangesetListContentViewController::previewItemsForSelection() const
{
    const TSChangesetItem::Pointer item = selectedItem();
    QList<QUrl> urls;
    if (item) {
        // The order must match previewTitlesForSelection(), because the panel receives the two
        // lists side by side.
        for (const auto &resource : item->resources())
            urls.append(resource->dataURL());
    }
    return urls;
}

QStringList TSChangesetListContentViewController::previewTitlesForSelection() const
{
    const TSChangesetItem::Pointer item = selectedItem();
    const TSChangesetItem::ResourceList resources = item ? item->resources() : TSChangesetItem::ResourceList();
    // Both sides of a changed file carry the same name; only the side tells them apart.
    const bool marked = resources.size() == 2;
    QStringList titles;
    for (qsizetype index = 0; index < resources.size(); ++index) {
        const QString name = resources.at(index)->displayName();
        // Two sides both named "main.cpp" become "A: main.cpp" and "B: main.cpp"; a single side
        // keeps its bare name.
        titles.append(marked ? (index == 0 ? QStringLiteral("A: ") : QStringLiteral("B: ")) + name : name);
    }
    return titles;
}

void TSChangesetListContentViewController::updatePreviewForSelection()
{
    if (!TSLPreviewPanel::sharedPreviewPanelExists())
        return;
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    const QWidget *list = changesetScrollView();
    if (!panel->isVisible() || !list || !list->isVisible())
        return;
    const QList<QUrl> urls = previewItemsForSelection();
    // With the same files already on show the panel is left untouched, along with the page it is
    // on.
    if (urls == panel->previewItems())
        return;
    // The page index has to be read before the items are replaced. Someone viewing side B, index
    // 1, stays there if the next file has two pages; with a single page the index is out of range
    // and is not restored.
    const int side = panel->pages()->currentIndex();
    panel->setPreviewItems(urls, previewTitlesForSelection());
    if (side > 0 && side < panel->pages()->count())
        panel->pages()->setCurrentIndex(side);
}

void TSChangesetListContentViewController::quickLookSelection(QObject *)
{
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    // Items are loaded only when the panel is about to open; on a visible panel the command serves
    // to close it.
    if (!panel->isVisible())
        panel->setPreviewItems(previewItemsForSelection(), previewTitlesForSelection());
    panel->togglePanel(selectedRowSymbolFrameOnScreen());
    // Emitted on closing as well as on opening.
    emit quickLookSelectionRequested();
}

QRect TSChangesetListContentViewController::selectedRowSymbolFrameOnScreen() const
{
    auto *view = qobject_cast<QAbstractItemView *>(changesetScrollView());
    if (!view || !view->selectionModel())
        return {};
    QRect first;
    // Selected rows do not come in a promised visual order, so the topmost is found by comparing
    // their rectangles.
    for (const QModelIndex &row : view->selectionModel()->selectedRows()) {
        const QRect rect = view->visualRect(row);
        if (rect.isValid() && (first.isNull() || rect.top() < first.top()))
            first = rect;
    }
    // A selected row scrolled out of the viewport counts as none.
    if (first.isNull() || !view->viewport()->rect().intersects(first))
        return {};
    // The symbol's side follows the row height within limits: 24 gives 18, 16 gives 10 and is
    // raised to 12, and 40 gives 34 and is cut to 20.
    const int imageSide = std::clamp(first.height() - 6, 12, 20);
    const QRect symbol = TSChangesetItemCellDelegate::symbolFrameInRow(first, imageSide);
    return QRect(view->viewport()->mapToGlobal(symbol.topLeft()), symbol.size());
}

bool TSChangesetListContentViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    // The stepping commands are answered first because they need no item.
    if (action == "selectPreviousChangesetItem")
        return canSelectPreviousChangesetItem();
    if (action == "selectNextChangesetItem")
        return canSelectNextChangesetItem();
    const TSChangesetItem::Pointer changesetItem = selectedOrSenderItem(item);
    // No item counts as not untracked, so the comparison command stays enabled without a selection
    // and answers with a beep.
    const bool untracked = changesetItem && changesetItem->status() == TSChangesetItem::Untracked;
    // An untracked file can exist on disk and so have a path, hence the second test.
    if (action == "openFileHistory")
        return !fullPathForItem(changesetItem).isEmpty() && !untracked;
    if (action == "openInNewComparison")
        return !untracked;
    if (action == "revealCurrentVersion")
        return !fullPathForItem(changesetItem).isEmpty();
    if (action == "copyFilename")
        return !listCommandFileName(changesetItem).isEmpty();
    if (action == "quickLookSelection") {
        const bool shown
            = TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible();
        // Validation also changes the item's title here, so it must run again for the title to
        // follow the panel.
        item->setText(shown ? QStringLiteral("Close Quick Look") : QStringLiteral("Quick Look"));
        // While the panel shows, the command stays enabled even without a selected row, so that it
        // can still be closed.
        return shown || hasSelectedRow();
    }
    // Actions not named above, such as "copyRelativePath", are enabled; a new command with
    // conditions needs its own case before this line.
    return true;
}

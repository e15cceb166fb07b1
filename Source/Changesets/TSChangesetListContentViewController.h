#pragma once

#include "TSChangesetItem.h"
#include "TSViewController.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QUrl>

class QAbstractScrollArea;
class QAction;
class QMenu;
class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSLChangesetTableView;

// The base of a changeset sidebar's lists (the flat table and the folder
// outline): the links to the changeset document and its item array
// controller, the list view, the rule that scrolls a selection into view
// once per selection generation while the changeset is still loading, and
// the file commands both lists offer (the context menu of a file, opening
// its sides as a comparison, its history, revealing it, copying its name or
// path, the preview) with their validation. Owned by the file sidebar;
// main thread only.
class TSChangesetListContentViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSChangesetListContentViewController(QObject *parent = nullptr)
        : TSViewController(parent)
    {
    }

    TSChangesetDocument *changesetDocument() const;
    void setChangesetDocument(TSChangesetDocument *document);
    TSChangesetItemArrayController *changesetArrayController() const;
    virtual void setChangesetArrayController(TSChangesetItemArrayController *controller);

    TSLChangesetTableView *changesetTableView() const { return m_changesetTableView; }
    virtual QAbstractScrollArea *changesetScrollView() const;

    // The root joined with a relative path from the calling tool, cleaned;
    // empty when the path is absolute or leads outside the root.
    static QString pathInsideWorkingCopy(const QString &root, const QString &relativePath);

    virtual void applySelectionFromArrayController() { }
    virtual void setSuppressSelectionSync(bool) { }

    // While loading, only a generation not scrolled yet; otherwise always.
    bool shouldScrollSelectionForGeneration(quint64 generation, bool whileLoading) const
    {
        return !whileLoading || generation != m_lastScrolledSelectionGeneration;
    }
    void markSelectionGenerationAsScrolled(quint64 generation) { m_lastScrolledSelectionGeneration = generation; }
    quint64 lastScrolledSelectionGeneration() const { return m_lastScrolledSelectionGeneration; }

    // The item's files have unsaved edits in the document (its name shows in italics).
    bool isItemModified(const TSChangesetItem::Pointer &item) const;

    // The file of the list's selected row; null for none or a folder row.
    virtual TSChangesetItem::Pointer selectedItem() const = 0;
    virtual bool hasSelectedRow() const = 0;
    virtual bool canSelectPreviousChangesetItem() const;
    virtual bool canSelectNextChangesetItem() const { return canSelectPreviousChangesetItem(); }
    Q_INVOKABLE virtual void selectPreviousChangesetItem(QObject *sender) = 0;
    Q_INVOKABLE virtual void selectNextChangesetItem(QObject *sender) = 0;

    // A comparison presenting new content leaves the keyboard with the list
    // the user steps through.
    Q_INVOKABLE bool wantsViewToKeepFirstResponder(QWidget *) const { return true; }

    QMenu *contextMenu() const { return m_contextMenu; }
    // While Alt is held a menu shows each "… in New Window" item in place of its plain one.
    static void setAlternateMenuItemsShown(QMenu *menu, bool shown);
    // The working copy's file of an item's first side, only when it exists;
    // empty without a working-copy root or outside it.
    QString fullPathForItem(const TSChangesetItem::Pointer &item) const;
    // A folder of the working copy by its relative path (not tested for
    // existence); empty without a working-copy root or outside it.
    QString fullPathForRelativeFolder(const QString &relativePath) const;
    // The item a command acts on: the one its menu item was made for, else the selected one.
    TSChangesetItem::Pointer selectedOrSenderItem(QObject *sender) const;
    // The resource paths a preview of the selection shows: the selected item's sides.
    QList<QUrl> previewItemsForSelection() const;
    // Their page titles: the file names, marked "A: " and "B: " when both sides show.
    QStringList previewTitlesForSelection() const;
    // While the preview shows and this list is on screen, the preview follows
    // the list's selection, staying on the side it showed.
    void updatePreviewForSelection();

    Q_INVOKABLE void openInNewComparison(QObject *sender);
    Q_INVOKABLE void openFileHistory(QObject *sender);
    Q_INVOKABLE void revealCurrentVersion(QObject *sender);
    Q_INVOKABLE void copyRelativePath(QObject *sender);
    Q_INVOKABLE void copyFilename(QObject *sender);
    Q_INVOKABLE virtual void quickLookSelection(QObject *sender);
    // The symbol of the first selected row on screen; empty without a row on screen.
    QRect selectedRowSymbolFrameOnScreen() const;
    Q_INVOKABLE bool validateMenuItem(QAction *item);

signals:
    // The space bar or the command: preview the selected file.
    void quickLookSelectionRequested();

protected:
    void loadView() override;

    // Follows the items' files: an item whose unsaved state changed is drawn again.
    void observeItemChanges();
    void makeContextMenu(QWidget *owner);
    // The commands of a file row, then its sides' own entries; "Copy
    // Filename" only where the list offers it.
    void appendFileCommands(const TSChangesetItem::Pointer &item, bool withCopyFilename);
    // The entries of a folder of the working copy.
    void appendFolderEntries(const QString &folder);
    // Shows the context menu when it has entries; Alt swaps the alternates while it is open.
    void popUpContextMenu(QWidget *viewport, const QPoint &position);

    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    quint64 m_lastScrolledSelectionGeneration = 0;

private:
    void changesetItemChangesUpdated(const TSChangesetItem *item);
    void appendSideEntries(QMenu *menu, const TSChangesetItem::Pointer &item);
    QAction *addCommandItem(QMenu *menu, const QString &title, const QString &symbol, const char *action,
                            const QKeySequence &shortcut, const TSChangesetItem::Pointer &item);
    // Whether a command opens without the changeset as its parent document.
    static bool opensInNewWindow(QObject *sender);

    QPointer<TSChangesetDocument> m_changesetDocument;
    TSLChangesetTableView *m_changesetTableView = nullptr;
    QMenu *m_contextMenu = nullptr;
    QSet<QString> m_modifiedItemIdentifiers;
};

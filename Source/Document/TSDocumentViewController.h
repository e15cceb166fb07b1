#pragma once

#include "TSViewController.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QToolBar;
class TSDocument;
class TSLInteractionOverlayViewController;
class TSScopeViewControlling;

// The base of the content view controller of a document window: links the
// view to its document, names the scope it shows, answers what the window
// controller asks of every document's content (toolbar items, buttons to
// show, menus) with defaults that the comparison, merge and changeset views
// override, and presents the interaction overlay. Owned by its document;
// main thread only.
class TSDocumentViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString TSToolbarShareItemIdentifier = QStringLiteral("TSToolbarShareItemIdentifier");
    // The toolbar's fixed space, put in front of a non-empty list (the drawn toolbar's look).
    static inline const QString ToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItemIdentifier");

    explicit TSDocumentViewController(QObject *parent = nullptr);
    ~TSDocumentViewController() override;

    TSDocument *document() const;
    virtual void setDocument(TSDocument *document);

    // The scope shown now; null while there is none.
    virtual TSScopeViewControlling *activeScopeViewController() const { return nullptr; }
    virtual QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) { return {}; }

    // The merge view's count of unresolved conflicts, none while the merge is
    // still being made; only a merge's content shows it.
    virtual void setNumberOfUnresolvedConflicts(std::optional<quint64> count) { }

    bool didBecomeReady() const { return m_didBecomeReady; }
    virtual void setDidBecomeReady(bool ready) { m_didBecomeReady = ready; }
    bool isVerticalComparison() const { return m_verticalComparison; }
    virtual void setVerticalComparison(bool vertical) { m_verticalComparison = vertical; }

    // Which toolbar buttons the window shows for this content.
    virtual bool showsFileShelfButton() const { return false; }
    virtual bool showsMergeShelfButton() const { return false; }
    virtual bool showsMergeInfoShelfButton() const { return false; }
    virtual bool showsFileInfoButton() const { return false; }
    virtual bool showsFileHistoryButton() const { return false; }
    virtual bool showsPixelInspectorButton() const { return false; }
    virtual bool showsSharingButton() const { return false; }

    // The toolbar item identifiers this content contributes; each is given the window's toolbar.
    virtual QString centeredToolbarItemIdentifier(QToolBar *toolbar) const { return QString(); }
    virtual QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const { return {}; }
    virtual QStringList toolbarCenterItemIdentifiers(QToolBar *toolbar) const { return {}; }
    virtual QStringList toolbarTrailingItemIdentifiers(QToolBar *toolbar) const { return {}; }
    // A new item (owned by the toolbar) for an identifier this content makes
    // itself; null for the standard items, which the window's toolbar makes.
    virtual QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) { return nullptr; }

    // Made on first use and kept as a child view controller.
    TSLInteractionOverlayViewController *interactionOverlayViewController();
    void presentInteractionOverlayType(int type) { presentInteractionOverlayType(type, QString()); }
    // Feedback, then the overlay centred in this controller's view: a move
    // between files with a name shows it for 0.8 s, anything else for 0.5 s.
    void presentInteractionOverlayType(int type, const QString &filename);

signals:
    // "TSSSidebarDidChangeNotification": the sidebar or what the toolbar shows
    // for it changed; the window composes its toolbar again.
    void sidebarDidChange();

private:
    QPointer<TSDocument> m_document;
    QPointer<TSLInteractionOverlayViewController> m_interactionOverlayViewController;
    bool m_didBecomeReady = false;
    bool m_verticalComparison = false;
};

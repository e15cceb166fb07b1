#pragma once

#include "TSDocumentWindowController.h"
#include "TSDragAndDropDelegate.h"
#include "TSLResponderChain.h"
#include "TSMainWindowDelegate.h"
#include "TSMainWindowToolbarComposition.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAction;
class TSDocument;
class TSDocumentViewController;
class TSDropNewFilesOverlayController;
class TSLMainWindowTabAccessoryViewController;
struct TSLPasteboardContent;
class TSLMainWindowTitleView;
class TSLToolbar;
class TSLToolbarItem;
class TSMainWindow;
class QToolBar;
class QVBoxLayout;

// Runs a document window: binds it to its document (the document's view
// controller as the window's content; title, subtitle, represented file,
// edited mark and tabbing identifier in step with the document; the
// document's activity told as the window becomes and stops being active),
// restores the window's frame and saves it while the
// window is visible, keeps the window's tabbing identifier, and forwards the
// comparison's menu and toolbar actions to the first sub-controller that
// implements them, routing menu validation to the kind of sub-controller that
// knows the answer. Every drop target in the window hands its drags here; the
// controller shows the drop overlay while a drag is over the window.
//
// Actions are named as their menu items name them (the dynamic property
// ActionPropertyName of a QAction, e.g. "swapAB"). A sub-controller
// implements one with a Q_INVOKABLE `void swapAB(QObject *sender)` and
// validates with Q_INVOKABLE `bool validateMenuItem(QAction *)` or
// `bool validateUserInterfaceItem(QAction *)`. Owns its window. Main thread only.
class TSMainWindowController : public TSDocumentWindowController,
                               public TSMainWindowDelegate,
                               public TSDragAndDropDelegate
{
    Q_OBJECT

public:
    static inline const QString TSMainWindowFrameKey = QStringLiteral("TSMainWindowFrame");
    static inline const char *ActionPropertyName = TSLActionPropertyName;
    // The title of a window without a document.
    static inline const QString DefaultWindowTitle = QStringLiteral("Tessellarium");
    // No value means the custom title view is shown.
    static inline const QString TSMainWindowCustomTitleViewEnabledKey
        = QStringLiteral("TSMainWindowCustomTitleViewEnabled");
    // Put before the title while the document has unsaved edits.
    static inline const QString EditedMark = QStringLiteral("*");
    // How far a window restored onto another window's corner moves, right and down.
    static constexpr int CascadeOffset = 22;

    explicit TSMainWindowController(QObject *parent = nullptr);
    ~TSMainWindowController() override;

    static TSMainWindowController *mainWindowController();
    TSMainWindowController *asMainWindowController() override { return this; }

    TSMainWindow *mainWindow();
    void makeWindowKeyAndOrderFront() override;
    bool isFrontDocumentWindow() override;

    QString tabbingIdentifier() const override { return m_tabbingIdentifier; }
    void setTabbingIdentifier(const QString &identifier) override;

    // Not owned: the document owns the controller.
    TSDocument *document() const override;
    // Hands the window to the document: shows its view controller and
    // follows its name, subtitle, scope, resources and edited state.
    void setDocument(TSDocument *document) override;
    TSDocumentViewController *documentViewController() const;
    // Shows the view controller's view as the window's content; the document owns the controller.
    void setDocumentViewController(TSDocumentViewController *controller) override;
    // Title and subtitle from the document (or "Tessellarium" and none), the
    // represented file, then the custom title view.
    void updateWindowTitle();

    static inline const QString TSDefaultToolbarIdentifier = QStringLiteral("TSDefaultToolbarIdentifier");

    // Composes the toolbar from the items the document's view controller and
    // its scope name, installs it when the composition changed (the window
    // keeps its toolbar object otherwise), hides it in reader mode and takes
    // it away from an empty document that shows nothing.
    void updateWindowToolbar();
    // The toolbar composed most recently, whether the window shows it or not.
    TSLToolbar *windowToolbar() const;
    // The toolbar the window shows; none before a composition installed one.
    TSLToolbar *installedToolbar() const override;
    const TSMainWindowToolbarComposition &toolbarComposition() const { return m_toolbarComposition; }
    // The composed items in order (the toolbar's allowed and default items).
    QStringList toolbarDefaultItemIdentifiers() const;
    // A new item for the identifier: the title, the files info item (sent to
    // this controller), what the document's view controller or the scope
    // builds for the identifiers it listed, then the standard items; null
    // for any other identifier.
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier);
    // The document's view controller answers for its leading and trailing
    // items, the scope's loading view controller for every other; no item is
    // enabled without either.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);
    TSLToolbarItem *mainWindowTitleToolbarItem() const;

    // Yes unless "TSMainWindowCustomTitleViewEnabled" is set to false.
    bool shouldUseCustomMainWindowTitleView() const;
    // Makes the custom title view when it is enabled and missing (the title
    // item shows it); drops it with its item when it is disabled.
    void configureMainWindowTitleViewIfNeeded();
    // Shows the document's structured title in the custom title view, when there is one.
    void updateMainWindowTitleView();
    TSLMainWindowTitleView *mainWindowTitleView() const;
    // The window's look reaches the title view's chips too.
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    // Shows or hides the edited mark as the document asks, when it is this window's document.
    void documentEditedStateDidChange(TSDocument *document);

    // The point where a window restored at the proposed top-left corner goes:
    // moved along the cascade while another visible document window (not in
    // the same tab group) has its corner exactly there.
    static QPoint topLeftForDocumentWindow(const QWidget *window, QPoint proposedTopLeft);

    // The last saved frame; set by the document before the window loads.
    QString frameString() const { return m_frameString; }
    void setFrameString(const QString &frameString) override { m_frameString = frameString; }

    // The 74 actions the controller forwards, in no particular order.
    static const QList<QByteArray> &forwardedActions();
    // Sends the action to the first shown sub-controller that implements it; nothing when none does.
    void performActionSelector(const QByteArray &action, QObject *sender);
    // The first shown sub-controller that implements a forwarded action.
    QObject *forwardingTargetForAction(const QByteArray &action) const override;
    QObject *shownDocument() const override;
    QObject *documentResponder() const override;

    bool validateMenuItem(QAction *item);
    bool validateUserInterfaceItem(QAction *item);

    // TSWindowDelegate; the two overrides are shared with TSWindowController.
    void windowWillClose(TSWindow *window) override;
    // A window whose document is still open does not close by itself: the
    // document runs its close check and, when it goes, closes the window.
    bool windowShouldClose(TSMainWindow *window) override;

    // The MIME types the drop targets of document windows register for, in order.
    static QStringList acceptedDropTypes();
    // Takes the local files dropped on a document window. The application
    // fills it in at start-up with its intake; until then a drop is refused.
    using DroppedFilesIntake
        = std::function<void(const QList<QUrl> &fileURLs, TSMainWindowController *windowController)>;
    static void setDroppedFilesIntake(DroppedFilesIntake intake);
    // Takes dragged content that is no file (text, an image): the intake of
    // pasteboards, filled in the same way.
    using DroppedPasteboardIntake
        = std::function<void(const TSLPasteboardContent &content, TSMainWindowController *windowController)>;
    static void setDroppedPasteboardIntake(DroppedPasteboardIntake intake);
    // A drag that began in this application moves a shelf file of another
    // window here; any other drag from inside is refused; drags from
    // elsewhere are copies.
    Qt::DropAction dragOperationForDrop(const QDropEvent *info);

    Qt::DropAction draggingEntered(QDropEvent *info, QWidget *draggingTarget) override;
    Qt::DropAction draggingUpdated(QDropEvent *info, QWidget *draggingTarget) override;
    bool performDragOperation(QDropEvent *info, QWidget *draggingTarget) override;
    void draggingExited(QWidget *draggingTarget) override;
    bool draggingTargetWantsPeriodicDraggingUpdates(QWidget *draggingTarget) override { return false; }

    const QSet<QWidget *> &activeDraggingTargets() const { return m_activeDraggingTargets; }
    TSDropNewFilesOverlayController *overlayController() const;

    // The view controller of the window tab's accessory view; none before the tab is first updated.
    TSLMainWindowTabAccessoryViewController *tabAccessoryViewController() const;

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sub-controllers depth first, leaving out each one whose view lies
    // hidden in the window, with its children: a changeset window keeps the
    // comparisons of the files visited before behind the one it shows, and
    // the window's commands and their menu items are the shown one's.
    void enumerateShownSubControllers(const std::function<void(QKViewController *, bool &stop)> &block) const;
    void documentScopeDidChange();
    void updateTabbingIdentifier();
    // Makes the tab accessory on first need, then shows the document in it.
    void updateWindowTab();
    void windowDidBecomeKey();
    void windowDidResignKey();
    void cascadeRestoredWindow(QWidget *window, const QString &frameString);
    void observeDocument(TSDocument *document);
    void showDropNewFilesOverlay();
    // Closes the overlay once the pointer has left it, for drags that end without a leave message.
    void ensureDragStillHappening();
    void endDropNewFilesOverlayWithAnimation(bool animated);
    void restoreWindowFrame();
    // The window's column: the toolbar, then the document view controller's view.
    QVBoxLayout *windowContentLayout();
    TSLToolbar *makeWindowToolbar();
    // Shows the toolbar, built from the composition, in place of the window's current one.
    void installWindowToolbar(TSLToolbar *toolbar);
    void removeInstalledToolbar();
    void addItemToToolbar(TSLToolbar *toolbar, const QString &identifier);
    // The title item is as wide as the title wants, and at least 100 wide.
    void updateMainWindowTitleToolbarItemSize();
    void saveWindowFrame();
    // Asks the first sub-controller that inherits one of the classes and
    // implements validateMenuItem (and the action, when requiresAction);
    // false when none does.
    bool validateMenuItemInController(QAction *item, const QList<const char *> &classNames, bool requiresAction);

    QPointer<TSDocument> m_document;
    QPointer<TSDocumentViewController> m_documentViewController;
    QList<QMetaObject::Connection> m_documentObservations;
    bool m_showsEditedMark = false;
    QString m_tabbingIdentifier;
    QString m_frameString;
    QSet<QWidget *> m_activeDraggingTargets;
    QPointer<TSDropNewFilesOverlayController> m_overlayController;
    QPointer<TSLMainWindowTabAccessoryViewController> m_tabAccessoryViewController;
    QPointer<TSLMainWindowTitleView> m_mainWindowTitleView;
    QPointer<TSLToolbarItem> m_mainWindowTitleToolbarItem;
    QPointer<TSLToolbar> m_windowToolbar;
    QPointer<TSLToolbar> m_installedToolbar;
    TSMainWindowToolbarComposition m_toolbarComposition;
};

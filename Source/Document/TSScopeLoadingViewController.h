#pragma once

#include "TSChangesetItem.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QIcon;
class QMenu;
class TSChangesetItemStepping;
class TSFile;
class TSLPopover;
class TSDocumentViewController;
class TSFileArrayController;
class TSLFilePropertiesViewController;
class TSResource;
class TSScopePluginDescriptor;
class TSScopeViewControlling;

// The host of the active scope inside a document view: owns the file list of
// one comparison, keeps the resources it shows registered with the resource
// manager and watches them for deletion and outside changes, and whenever the
// listed files change asks the plug-in table which scope fits them and
// installs it, or a placeholder when none fits; the same scope stays when the
// new files still want it. Tells the scope when the host has been shown.
// Owned by its document view; main thread only.
class TSScopeLoadingViewController : public TSViewController, public TSScopeViewControllerRepresentedObject
{
    Q_OBJECT

public:
    explicit TSScopeLoadingViewController(TSDocumentViewController *documentViewController, QObject *parent = nullptr);
    ~TSScopeLoadingViewController() override;

    // Fits the main menu to the view of a newly shown scope. The application
    // fills it in at start-up; until then nothing is adjusted.
    using MainMenuAdjustment = std::function<void(QWidget *view)>;
    static void setMainMenuAdjustment(MainMenuAdjustment adjustment);
    // Runs the adjustment for the view (a scope whose menu items changed asks for it).
    static void adjustMainMenuForView(QWidget *view);

    void removeObservations() override;

    TSFileArrayController *fileArrayController() const override;
    // The host owns its file list; the old one is cleaned up.
    void setFileArrayController(std::unique_ptr<TSFileArrayController> controller);
    // Shows a document's own file list, which the document keeps and cleans
    // up itself; the host's own list, if any, is cleaned up.
    void setDocumentFileArrayController(TSFileArrayController *controller);
    TSDocumentViewController *documentViewController() const;

    // The resources shown, in order. Each is watched exactly while it is
    // listed: a deletion on disk removes its file when the document view
    // agrees (TSScopeLoadingViewControllerDelegate), an outside change marks
    // its file dirty. Every change goes through the two accessors below.
    const QList<std::shared_ptr<TSResource>> &resources() const { return m_resources; }
    qsizetype countOfResources() const { return m_resources.size(); }
    std::shared_ptr<TSResource> objectInResourcesAtIndex(qsizetype index) const { return m_resources.at(index); }
    void insertObjectInResourcesAtIndex(const std::shared_ptr<TSResource> &resource, qsizetype index);
    void removeObjectFromResourcesAtIndex(qsizetype index);

    // Registers the resources for this host, lists them and gives them to the file list.
    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources);
    // Unlists and unregisters every resource; the file list keeps its files.
    void removeAllTSResources();

    const TSChangesetItem::Pointer &changesetItem() const { return m_changesetItem; }
    // A different item empties the file list and adds the item's resources;
    // the previous item's resources stay listed until removeAllTSResources().
    void setChangesetItem(const TSChangesetItem::Pointer &item);

    // The content of the file-properties popover; follows the installed scope's identifier.
    TSLFilePropertiesViewController *filePropertiesViewController() const
    {
        return m_filePropertiesViewController.get();
    }

    // The files of sides A (spot 1) and B (spot 2), and the "Item A" and
    // "Item B" menus over them.
    static inline const QString ItemATitle = QStringLiteral("Item A");
    static inline const QString ItemBTitle = QStringLiteral("Item B");
    static inline const QString NoItemTitle = QStringLiteral(" No Item");
    static inline const QString RemoveFromComparisonToolTip
        = QStringLiteral("Remove this File from the Comparison, leave Comparison open");
    static inline const QString MoveToNewComparisonTitle = QStringLiteral("Move to New Comparison");
    static inline const QString MoveToNewComparisonToolTip = QStringLiteral("Opens a New Comparison with this File");
    static inline const QString CompareWithPreviousVersionTitle = QStringLiteral("Compare with Previous Version");
    static inline const QString CompareWithPreviousVersionToolTip
        = QStringLiteral("Retrieves the most recent version from Git and compares those two");
    static inline const QString AddFileTitle = QStringLiteral("Add File\u2026");
    static inline const QString AddFileToolTip = QStringLiteral("Select a new File to be compared here");
    static inline const QString ShowFilePropertiesTitle = QStringLiteral("Show File Properties");
    static inline const QString HideFilePropertiesTitle = QStringLiteral("Hide File Properties");
    // The title of a spot without a resource: -1 "Any Item", 0 "None", 1 "Item A", 2 "Item B".
    static QString titleForSpot(int spot);
    std::shared_ptr<TSFile> fileForSpot(int spot) const;
    // A shown changeset item's resources decide; otherwise the file's.
    std::shared_ptr<TSResource> resourceForSpot(int spot) const;
    // " name", or " No Item" without a resource (drawn in the tertiary colour).
    QString titleForItem(int spot) const;
    static QIcon iconForItem(int spot);
    // A new menu owned by the parent.
    QMenu *menuForItem(int spot, QWidget *parent);
    QAction *removeItemForFile(const std::shared_ptr<TSFile> &file, QObject *parent) const;
    // Asks to save first; the file leaves the list on yes.
    void itemMenuRemoveFile(const std::shared_ptr<TSFile> &file);
    void itemMoveToNewComparison(const std::shared_ptr<TSFile> &file);
    // The items exist to show a side's title and menu.
    Q_INVOKABLE void itemAAction(QObject *) { }
    Q_INVOKABLE void itemBAction(QObject *) { }
    // For the items the host decides: true, with the answer in enabled.
    bool validateHostMenuItem(QAction *item, bool *enabled);

    // Change stepping: the installed scope's when it has it; otherwise, in a
    // changeset window with cross-file navigation on, the step to the
    // adjacent file of the changeset.
    static inline const QString NextChangeTitle = QStringLiteral("Next Change");
    static inline const QString PreviousChangeTitle = QStringLiteral("Previous Change");
    static bool isNavigationAction(const QByteArray &action);
    Q_INVOKABLE void navigateSelectNextAction(QObject *sender) { navigate("navigateSelectNextAction", true, sender); }
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject *sender)
    {
        navigate("navigateAlternateSelectNextAction", true, sender);
    }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject *sender)
    {
        navigate("navigateSelectPreviousAction", false, sender);
    }
    Q_INVOKABLE void navigateAlternateSelectPreviousAction(QObject *sender)
    {
        navigate("navigateAlternateSelectPreviousAction", false, sender);
    }

    // The file-properties popover: 0 closed, 1 opening, 2 shown, 3 closing.
    int filePropertiesPopoverVisibilityState() const { return m_filePropertiesPopoverVisibilityState; }
    bool canShowFileProperties() const;
    void updateFilesInfo();
    // Opens the popover under the sender button, else under the window's
    // "Files Info" toolbar button; closes it once shown; while it opens or
    // closes a toggle does nothing.
    Q_INVOKABLE void toggleFileProperties(QObject *sender);
    TSLPopover *filesInfoPopover() const;
    // The "Files Info" item's symbol by the verdict.
    static QString filesInfoSymbolForDifference(int filePropertiesDifference);

    TSScopeViewControlling *scopeViewController() const { return m_scopeViewController; }
    // The host owns the installed controller; the one replaced is deleted.
    void setScopeViewController(TSScopeViewControlling *controller);
    virtual void updateScopeViewController();
    // The installed scope's answers; null and empty without one.
    QWidget *initialFirstResponder() override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier);
    // What the document of the document view is.
    bool isChangeset() const;
    bool isMerge() const;

    bool didBecomeReady() const { return m_didBecomeReady; }
    // Virtual: a changeset window marks its tabs ready through this class, and
    // a comparison shows its path bar once ready.
    virtual void setDidBecomeReady(bool ready);
    bool defersContentUntilReady() const { return m_defersContentUntilReady; }
    void setDefersContentUntilReady(bool defers) { m_defersContentUntilReady = defers; }
    bool didMarkScopeViewControllerAsReady() const { return m_didMarkScopeViewControllerAsReady; }

protected:
    // A new scope controller for the descriptor, owned by the caller, or null.
    virtual TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &)
    {
        return nullptr;
    }
    virtual void updateUIForNewScopeViewController() { }
    virtual void willRemoveScopeViewController(TSScopeViewControlling *) { }

private:
    void navigate(const QByteArray &action, bool forward, QObject *sender);
    // The changeset window's stepping while cross-file navigation is on; null otherwise.
    TSChangesetItemStepping *crossFileStepping() const;
    bool shouldReplaceScopeViewController(const TSScopeViewControlling *current,
                                          const TSScopeViewControlling *replacement,
                                          const TSScopePluginDescriptor *descriptor) const;
    bool shouldMarkCurrentScopeViewControllerAsReady() const;
    void markScopeViewControllerAsReady();
    void resourceDeletedDidChange(const std::shared_ptr<TSResource> &resource);
    void resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo);

    QPointer<QObject> m_documentViewController;
    void installFileArrayController(TSFileArrayController *controller, std::unique_ptr<TSFileArrayController> owned);

    QPointer<TSFileArrayController> m_fileArrayController;
    std::unique_ptr<TSFileArrayController> m_ownedFileArrayController;
    QMetaObject::Connection m_arrangedObjectsConnection;
    QList<std::shared_ptr<TSResource>> m_resources;
    // The deletion watch of each listed resource, at the same index.
    QList<QMetaObject::Connection> m_resourceDeletedConnections;
    TSChangesetItem::Pointer m_changesetItem;
    std::unique_ptr<TSLFilePropertiesViewController> m_filePropertiesViewController;
    QPointer<TSLPopover> m_filesInfoPopover;
    int m_filePropertiesPopoverVisibilityState = 0;
    QPointer<QMenu> m_itemMenus[2];
    TSScopeViewControlling *m_scopeViewController = nullptr;
    bool m_didBecomeReady = false;
    bool m_defersContentUntilReady = false;
    bool m_didMarkScopeViewControllerAsReady = false;
};

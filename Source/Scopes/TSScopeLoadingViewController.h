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
    TSLFilePropertiesViewController *filePropertiesViewController() const { return m_filePropertiesViewController.get(); }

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
    void setDidBecomeReady(bool ready);
    bool defersContentUntilReady() const { return m_defersContentUntilReady; }
    void setDefersContentUntilReady(bool defers) { m_defersContentUntilReady = defers; }
    bool didMarkScopeViewControllerAsReady() const { return m_didMarkScopeViewControllerAsReady; }

protected:
    // A new scope controller for the descriptor, owned by the caller, or null.
    virtual TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &) { return nullptr; }
    virtual void updateUIForNewScopeViewController() {}
    virtual void willRemoveScopeViewController(TSScopeViewControlling *) {}

private:
    bool shouldReplaceScopeViewController(const TSScopeViewControlling *current, const TSScopeViewControlling *replacement,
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
    TSScopeViewControlling *m_scopeViewController = nullptr;
    bool m_didBecomeReady = false;
    bool m_defersContentUntilReady = false;
    bool m_didMarkScopeViewControllerAsReady = false;
};

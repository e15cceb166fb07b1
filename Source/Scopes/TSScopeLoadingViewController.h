#pragma once

#include "TSScopeViewControllerRepresentedObject.h"
#include "TSViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class TSDocumentViewController;
class TSFileArrayController;
class TSResource;
class TSScopePluginDescriptor;
class TSScopeViewControlling;

// The host of the active scope inside a document view: owns the file list of
// one comparison, keeps the resources it shows registered with the resource
// manager, and whenever the listed files change asks the plug-in table which
// scope fits them and installs it, or a placeholder when none fits; the same
// scope stays when the new files still want it. Tells the scope when the host
// has been shown. Owned by its document view; main thread only.
class TSScopeLoadingViewController : public TSViewController, public TSScopeViewControllerRepresentedObject
{
    Q_OBJECT

public:
    explicit TSScopeLoadingViewController(TSDocumentViewController *documentViewController, QObject *parent = nullptr);
    ~TSScopeLoadingViewController() override;

    void removeObservations() override;

    TSFileArrayController *fileArrayController() const override;
    // The host owns its file list; the old one is cleaned up.
    void setFileArrayController(std::unique_ptr<TSFileArrayController> controller);
    // Shows a document's own file list, which the document keeps and cleans
    // up itself; the host's own list, if any, is cleaned up.
    void setDocumentFileArrayController(TSFileArrayController *controller);
    TSDocumentViewController *documentViewController() const;

    const QList<std::shared_ptr<TSResource>> &resources() const { return m_resources; }
    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources);
    void removeAllTSResources();

    TSScopeViewControlling *scopeViewController() const { return m_scopeViewController; }
    // The host owns the installed controller; the one replaced is deleted.
    void setScopeViewController(TSScopeViewControlling *controller);
    virtual void updateScopeViewController();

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
    void resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo);

    QPointer<QObject> m_documentViewController;
    void installFileArrayController(TSFileArrayController *controller, std::unique_ptr<TSFileArrayController> owned);

    QPointer<TSFileArrayController> m_fileArrayController;
    std::unique_ptr<TSFileArrayController> m_ownedFileArrayController;
    QMetaObject::Connection m_arrangedObjectsConnection;
    QList<std::shared_ptr<TSResource>> m_resources;
    TSScopeViewControlling *m_scopeViewController = nullptr;
    bool m_didBecomeReady = false;
    bool m_defersContentUntilReady = false;
    bool m_didMarkScopeViewControllerAsReady = false;
};

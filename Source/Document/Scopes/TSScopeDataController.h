#pragma once

#include "TSFileArrayController.h"
#include "TSScopeDataObserver.h"
#include "TSScopeStateDescriptor.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TSScopeViewController;

// The data side of a scope (the image and folder scopes derive from it):
// follows the A/B selection and the difference of a file list, has a
// TSScopeDataObserver load the pair's data and difference in the scope's
// data type, and turns each report into a new current state descriptor,
// after which updateUserInterfaceToReflectCurrentState() runs. Made and owned
// by its scope view controller; main thread only.
class TSScopeDataController : public QObject, public TSScopeDataObserverDelegate
{
    Q_OBJECT

public:
    // A scope that needs its own kind of observer hands it in; otherwise a
    // plain one is made. Either way this controller becomes its delegate.
    explicit TSScopeDataController(TSScopeViewController *scopeViewController,
                                   std::unique_ptr<TSScopeDataObserver> dataObserver = nullptr);
    ~TSScopeDataController() override;

    TSScopeViewController *scopeViewController() const { return m_scopeViewController; }
    TSScopeDataObserver &dataObserver() const { return *m_dataObserver; }
    // Not owned: the scope's host owns the file list and clears it here before it goes.
    TSFileArrayController *fileArrayController() const { return m_fileArrayController; }
    void setFileArrayController(TSFileArrayController *fileArrayController);
    // Stops the observer and the file list's observation; the file list stays set. May run twice.
    void removeObservations();

    // Null until the first selection arrives.
    const TSScopeStateDescriptor *currentStateDescriptor() const { return m_currentStateDescriptor.get(); }

    // Override points; empty in the base.
    virtual void selectionADidChange(const std::shared_ptr<TSFile> &file) { }
    virtual void selectionBDidChange(const std::shared_ptr<TSFile> &file) { }
    virtual void updateUserInterfaceToReflectCurrentState() { }
    void differenceDidChange(const std::shared_ptr<TSDifference> &difference);

    // TSScopeDataObserverDelegate
    void dataObserverFileWasDeleted(TSScopeDataObserver &, const std::shared_ptr<TSFile> &, const QString &) override {
    }
    void dataObserverProgressDidChangeForFile(TSScopeDataObserver &, double, const std::shared_ptr<TSFile> &,
                                              const QString &) override
    {
    }
    void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &, double,
                                                    const std::shared_ptr<TSDifference> &) override
    {
    }
    void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                            const std::shared_ptr<TSDataRep> &data, const std::shared_ptr<TSFile> &file,
                                            const QString &comparisonIndex) override;
    void dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                                  const std::shared_ptr<TSDataRep> &differenceData,
                                                  const std::shared_ptr<TSDifference> &difference) override;
    // The base shows folders; the scopes answer the type they display.
    QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                    const QSet<QString> &dataTypes) override;

protected:
    // A new, empty descriptor of the class this controller's scope keeps.
    virtual std::unique_ptr<TSScopeStateDescriptor> makeStateDescriptor() const;

private:
    void observeArrayController(TSFileArrayController *controller);
    void stopObservingArrayController();

    QPointer<TSScopeViewController> m_scopeViewController;
    std::unique_ptr<TSScopeDataObserver> m_dataObserver;
    QPointer<TSFileArrayController> m_fileArrayController;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    std::unique_ptr<TSScopeStateDescriptor> m_currentStateDescriptor;
};

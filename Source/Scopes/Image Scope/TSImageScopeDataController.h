#pragma once

#include "TSScopeDataController.h"

#include <QSet>

class TSLImageScopeBaseViewController;

// The image scopes' data side (of a comparison or the viewer): has the files loaded as images, hands
// every new state to its scope controller and counts the conflicts of an
// image merge. It also remembers the files whose image failed to load, so
// that the scope stops waiting for them. Made and owned by its scope
// controller; main thread only.
class TSImageScopeDataController : public TSScopeDataController
{
    Q_OBJECT
    // Read by the comparison view controller as the merge's unresolved conflicts.
    Q_PROPERTY(quint64 unresolvedConflictCount READ unresolvedConflictCount WRITE setUnresolvedConflictCount NOTIFY
                   unresolvedConflictCountChanged)

public:
    explicit TSImageScopeDataController(TSLImageScopeBaseViewController *scopeViewController);

    quint64 unresolvedConflictCount() const { return m_unresolvedConflictCount; }
    void setUnresolvedConflictCount(quint64 count);
    // 1 when both images are loaded and the document is a merge, else 0.
    quint64 conflictCount() const;
    // The last load of the file's image failed.
    bool didFailToLoad(const std::shared_ptr<TSFile> &file) const;

    void updateUserInterfaceToReflectCurrentState() override;
    void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                            const std::shared_ptr<TSDataRep> &data, const std::shared_ptr<TSFile> &file,
                                            const QString &comparisonIndex) override;
    QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                    const QSet<QString> &dataTypes) override;

signals:
    void unresolvedConflictCountChanged();

private:
    TSLImageScopeBaseViewController *m_imageScope;
    quint64 m_unresolvedConflictCount = 0;
    QSet<const TSFile *> m_failedFiles;
};

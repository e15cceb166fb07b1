#pragma once

#include "TSViewController.h"

#include <QPointer>

class QAbstractScrollArea;
class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSLChangesetTableView;

// The base of a changeset sidebar's lists: the links to the changeset
// document and its item array controller, the list view, and the rule that
// scrolls a selection into view once per selection generation while the
// changeset is still loading. Owned by the file sidebar; main thread only.
class TSChangesetListContentViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSChangesetListContentViewController(QObject *parent = nullptr) : TSViewController(parent) {}

    TSChangesetDocument *changesetDocument() const { return m_changesetDocument; }
    void setChangesetDocument(TSChangesetDocument *document) { m_changesetDocument = document; }
    TSChangesetItemArrayController *changesetArrayController() const { return m_changesetArrayController; }
    virtual void setChangesetArrayController(TSChangesetItemArrayController *controller) { m_changesetArrayController = controller; }

    TSLChangesetTableView *changesetTableView() const { return m_changesetTableView; }
    QAbstractScrollArea *changesetScrollView() const;

    // The root joined with a relative path from the calling tool, cleaned;
    // empty when the path is absolute or leads outside the root.
    static QString pathInsideWorkingCopy(const QString &root, const QString &relativePath);

    virtual void applySelectionFromArrayController() {}
    virtual void setSuppressSelectionSync(bool) {}

    // While loading, only a generation not scrolled yet; otherwise always.
    bool shouldScrollSelectionForGeneration(quint64 generation, bool whileLoading) const
    {
        return !whileLoading || generation != m_lastScrolledSelectionGeneration;
    }
    void markSelectionGenerationAsScrolled(quint64 generation) { m_lastScrolledSelectionGeneration = generation; }
    quint64 lastScrolledSelectionGeneration() const { return m_lastScrolledSelectionGeneration; }

protected:
    void loadView() override;

    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    quint64 m_lastScrolledSelectionGeneration = 0;

private:
    QPointer<TSChangesetDocument> m_changesetDocument;
    TSLChangesetTableView *m_changesetTableView = nullptr;
};

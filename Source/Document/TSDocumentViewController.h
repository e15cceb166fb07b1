#pragma once

#include "TSViewController.h"

#include <QPointer>

class QAction;
class TSDocument;
class TSScopeViewControlling;

// The base of the content view controller of a document window: links the
// view to its document and names the scope it shows. The comparison and
// merge views derive from it. Owned by its document; main thread only.
class TSDocumentViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSDocumentViewController(QObject *parent = nullptr);

    TSDocument *document() const { return m_document; }
    virtual void setDocument(TSDocument *document) { m_document = document; }

    // The scope shown now; null while there is none.
    virtual TSScopeViewControlling *activeScopeViewController() const { return nullptr; }
    virtual QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) { return {}; }

private:
    QPointer<TSDocument> m_document;
};

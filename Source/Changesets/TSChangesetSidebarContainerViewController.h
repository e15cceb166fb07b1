#pragma once

#include "TSLSidebarBaseViewController.h"

#include <QPointer>

class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSChangesetTableViewController;

// The file sidebar of a changeset window: for now the flat file table alone,
// under an empty chrome (the outline, the header with the counts and the
// filter field come with their own controllers). Owned by the changeset
// window's content; main thread only.
class TSChangesetSidebarContainerViewController : public TSLSidebarBaseViewController
{
    Q_OBJECT

public:
    explicit TSChangesetSidebarContainerViewController(QObject *parent = nullptr);

    TSChangesetTableViewController *tableViewController() const { return m_tableViewController; }
    void setChangesetDocument(TSChangesetDocument *document);
    void setChangesetArrayController(TSChangesetItemArrayController *controller);
    QWidget *initialFirstResponder() override;
    void removeObservations() override;

protected:
    QWidget *makeSidebarContentView() override;
    QWidget *makeTopChromeContentView() override;

private:
    QPointer<TSChangesetTableViewController> m_tableViewController;
};

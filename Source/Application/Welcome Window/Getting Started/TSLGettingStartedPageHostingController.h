#pragma once

#include "QKViewController.h"
#include "TSLGettingStartedPageLoader.h"

#include <QPointer>
#include <QString>

class TSLGettingStartedPageView;

// A tour page that shows an annotated page description: loads the page named
// `pageName` when its view loads and fills the view with its page view; a
// page that fails to load leaves the view empty (the loader logs why). Every
// appearance renews the page's appearance, which starts its callouts over.
// Main thread only.
class TSLGettingStartedPageHostingController : public QKViewController
{
    Q_OBJECT

public:
    explicit TSLGettingStartedPageHostingController(QObject *parent = nullptr);

    const QString &pageName() const { return m_pageName; }
    void setPageName(const QString &pageName) { m_pageName = pageName; }
    // Where the descriptions are read (the application's resources by default).
    void setResourceRoot(const QString &root) { m_resourceRoot = root; }
    // Counts the page's appearances; each one restarts the rotation.
    qint64 appearanceID() const { return m_appearanceID; }
    // Null until the view has loaded a page.
    TSLGettingStartedPageView *pageView() const;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewWillAppear();

    QString m_pageName;
    QString m_resourceRoot = TSLGettingStartedPageLoader::ApplicationResourceRoot;
    qint64 m_appearanceID = 0;
    QPointer<TSLGettingStartedPageView> m_pageView;
};

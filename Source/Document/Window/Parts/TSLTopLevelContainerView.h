#pragma once

#include "TSLContainerView.h"

#include <QPointer>

class TSDragAndDropDelegate;

// The top view of a comparison window: a kit container that keeps its
// loading view host above content and placeholder, and hands every drag to
// the window controller when that controller takes drags. Owned by the
// document's view controller. Main thread only.
class TSLTopLevelContainerView : public TSLContainerView
{
    Q_OBJECT

public:
    explicit TSLTopLevelContainerView(QWidget *parent = nullptr);

    QWidget *loadingViewHost() const { return m_loadingViewHost; }
    void setLoadingViewHost(QWidget *host);

    void setContentView(QWidget *view) override;
    void setContentPlaceholderView(QWidget *view) override;

    // The window's controller when it takes drags, else none.
    TSDragAndDropDelegate *dragAndDropDelegate() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLoadingViewHostInFront();

    QPointer<QWidget> m_loadingViewHost;
};

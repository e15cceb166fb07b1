#pragma once

#include "TSLChangesetTabViewItem.h"
#include "TSLLoadingViewHostProvider.h"
#include "TSViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

class QStackedWidget;
class QTimer;
class TSLPixelInspectorScope;

// The comparison area of a changeset window: one tab per changeset item
// visited (and a placeholder when nothing is selected), without visible tabs.
// Selecting a tab keeps the shown comparison on screen until the next one can
// be seen: a text tab swaps at once; an image tab waits until its images have
// loaded, at most 2.0 s, and a newer selection abandons the wait (its tab's
// view is taken out and its completion told it was cancelled). One loading
// host over the whole area serves the image scopes of every tab. Owned by the
// changeset window's content; main thread only.
class TSLChangesetTabViewController : public TSViewController, public TSLLoadingViewHostProvider
{
    Q_OBJECT

public:
    // The requested tab, and whether it did not come on screen.
    using SelectCompletion = std::function<void(const TSLChangesetTabViewItem::Pointer &item, bool cancelled)>;
    // What the content is told after every selection, before the swap.
    using DidSelect = std::function<void(const TSLChangesetTabViewItem::Pointer &item)>;
    static constexpr int ImageHandoffMilliseconds = 2000;
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 450;

    explicit TSLChangesetTabViewController(QObject *parent = nullptr);
    ~TSLChangesetTabViewController() override;

    void setDidSelect(DidSelect didSelect) { m_didSelect = std::move(didSelect); }

    const QList<TSLChangesetTabViewItem::Pointer> &tabViewItems() const { return m_tabViewItems; }
    // Adds the tab's view behind the shown one.
    void addTabViewItem(const TSLChangesetTabViewItem::Pointer &item);
    void removeTabViewItem(const TSLChangesetTabViewItem::Pointer &item);
    // The selected tab (it may still wait for its images); null for none.
    TSLChangesetTabViewItem::Pointer selectedTabViewItem() const { return m_selectedTabViewItem; }
    qsizetype selectedTabViewItemIndex() const { return m_tabViewItems.indexOf(m_selectedTabViewItem); }
    // The tab whose view is on screen.
    TSLChangesetTabViewItem::Pointer visibleTabViewItem() const { return m_visibleTabViewItem; }
    // The first tab showing the changeset item (by identity); null for none.
    TSLChangesetTabViewItem::Pointer tabViewItemForIdentifier(const TSChangesetItem::Pointer &identifier) const;
    void selectTabViewItem(const TSLChangesetTabViewItem::Pointer &item, SelectCompletion completion);

    bool isWaitingForImages() const { return m_pendingTabViewItem != nullptr; }
    // The hand-off's time limit; single-shot, started for each wait.
    QTimer *handoffTimer() const { return m_handoffTimer; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }

    // TSLLoadingViewHostProvider
    QWidget *loadingViewHost() const override { return m_loadingViewHost; }

protected:
    void loadView() override;

private:
    static TSLPixelInspectorScope *imageScopeOfTab(const TSLChangesetTabViewItem::Pointer &item);
    void prepareIncomingView(const TSLChangesetTabViewItem::Pointer &item);
    void swapToTab(const TSLChangesetTabViewItem::Pointer &item, SelectCompletion completion);
    void finishImageHandoff();
    void abandonPendingImageTransition();

    QStackedWidget *m_stackedWidget = nullptr;
    QPointer<QWidget> m_loadingViewHost;
    QTimer *m_handoffTimer = nullptr;
    QList<TSLChangesetTabViewItem::Pointer> m_tabViewItems;
    TSLChangesetTabViewItem::Pointer m_selectedTabViewItem;
    TSLChangesetTabViewItem::Pointer m_visibleTabViewItem;
    TSLChangesetTabViewItem::Pointer m_pendingTabViewItem;
    SelectCompletion m_pendingSelectCompletion;
    TSLPixelInspectorScope *m_pendingImageScope = nullptr;
    DidSelect m_didSelect;
};

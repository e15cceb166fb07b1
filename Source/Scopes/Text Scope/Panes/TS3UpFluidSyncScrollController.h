#pragma once

#include "TSSyncScrollController.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QKViewController;

// Synchronised scrolling of the Fluid merge, whose three texts differ in
// height: when one pane scrolls, the region under its probe band (a tenth
// to four tenths down its view) decides where the two others go. Inside a
// region that differs, each other pane moves through its part of the region
// at the pace the band passes the scrolled pane's part (ten lines facing two:
// the two pass while the ten do); inside unchanged text the same character
// stands as far below the top in every pane. Both other panes must follow,
// or none moves. Only the pane the user scrolls selects while scrolling.
// Afterwards both connections views, the three gutters and the merged
// pane's shadow are redrawn. Owned by its container; main thread only.
class TS3UpFluidSyncScrollController : public TSSyncScrollController
{
    Q_OBJECT

public:
    using TSSyncScrollController::TSSyncScrollController;

    QKViewController *leftConnectionsViewController() const { return m_leftConnectionsViewController; }
    void setLeftConnectionsViewController(QKViewController *controller)
    {
        m_leftConnectionsViewController = controller;
    }
    QKViewController *rightConnectionsViewController() const { return m_rightConnectionsViewController; }
    void setRightConnectionsViewController(QKViewController *controller)
    {
        m_rightConnectionsViewController = controller;
    }
    // The view over the merged pane, redrawn after each following scroll.
    QWidget *containerShadowView() const { return m_containerShadowView; }
    void setContainerShadowView(QWidget *view) { m_containerShadowView = view; }

    // The base's flags A and B, and the merged pane's too.
    void setSyncScrollingEnabled(bool enabled) override;
    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;

    // The panes that follow the source, in the order they are moved (after
    // A: B, merged; after B: A, merged; after the merged pane: A, B); none
    // for another index.
    static QStringList panesFollowing(const QString &sourceIndex);
    // In unchanged text: the character of the sibling as far into its range
    // as the character at position is into the marker's; none when the
    // sibling has no place in its text.
    static std::optional<VLInteger> equalTextPositionInSibling(VLInteger position, VLRange markerRange,
                                                               VLRange siblingRange);

private:
    // Where the pane's top goes to follow the source; none when it cannot be found.
    std::optional<double> wantedOffset(VLScrollView *source, VLScrollView *pane, const QString &paneIndex,
                                       const TSTextLayoutMarker::Pointer &anchor, bool inequality,
                                       VLRange bandCharacters, const QRectF &band) const;
    void redisplayAfterScroll();

    QPointer<QKViewController> m_leftConnectionsViewController;
    QPointer<QKViewController> m_rightConnectionsViewController;
    QPointer<QWidget> m_containerShadowView;
};

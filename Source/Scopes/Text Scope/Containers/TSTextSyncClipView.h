#pragma once

#include "VLClipView.h"

#include <QPointer>

class TSSyncScrollController;

// The clip view of a synchronised text pane: it reports each change of its
// bounds to the pane's sync-scroll controller, and refuses to move while that
// controller has scrolling switched off (as during a live resize), whoever
// asks. Never takes the keyboard. Owned by its scroll view; main thread only.
class TSTextSyncClipView : public VLClipView
{
    Q_OBJECT

public:
    explicit TSTextSyncClipView(QWidget *parent = nullptr);

    TSSyncScrollController *syncScrollController() const;
    void setSyncScrollController(TSSyncScrollController *controller);

    void scrollToPoint(QPointF point) override;

private:
    bool mayScroll() const;
    void boundsDidChangeHandler();

    QPointer<TSSyncScrollController> m_syncScrollController;
};

/*
 * Gives its base a sync clip view at construction and keeps no controller itself.
 */
#include "TSTextSyncScrollView.h"

#include "TSTextSyncClipView.h"

TSTextSyncScrollView::TSTextSyncScrollView(QWidget *parent)
    : VLScrollView(parent, new TSTextSyncClipView)
{
}

TSTextSyncClipView *TSTextSyncScrollView::syncClipView() const
{
    // The cast is unchecked, so the content view must stay the one made in the constructor.
    return static_cast<TSTextSyncClipView *>(contentView());
}

TSSyncScrollController *TSTextSyncScrollView::syncScrollController() const
{
    return syncClipView()->syncScrollController();
}

void TSTextSyncScrollView::setSyncScrollController(TSSyncScrollController *controller)
{
    syncClipView()->setSyncScrollController(controller);
}

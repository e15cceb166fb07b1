#pragma once

#include "TSSyncScrolling.h"
#include "VLScrollView.h"

class TSTextSyncClipView;

// The scroll view of a synchronised text pane: a kit scroll view whose clip
// view is a TSTextSyncClipView, which holds the sync-scroll controller for
// it. Owned by its pane's view; main thread only.
class TSTextSyncScrollView : public VLScrollView, public TSSyncScrolling
{
    Q_OBJECT

public:
    explicit TSTextSyncScrollView(QWidget *parent = nullptr);

    TSTextSyncClipView *syncClipView() const;

    TSSyncScrollController *syncScrollController() const override;
    void setSyncScrollController(TSSyncScrollController *controller) override;
};

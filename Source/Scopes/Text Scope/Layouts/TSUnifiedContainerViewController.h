#pragma once

#include "TSLiveResizeScrollInfo.h"
#include "TSText1UpContainerViewController.h"

#include <optional>

class TSUnifiedTextViewController;

// The Unified layout (layout tag 2): both texts in one pane, unchanged
// lines once and each change as its A lines followed by its B lines, with
// a two-column gutter. It makes the Unified pane with the scope's settings,
// reports the scroll state, switches the pane's selecting while scrolling,
// and keeps the top line in place over a live resize. Owned by the text
// scope's view controller; main thread only.
class TSUnifiedContainerViewController : public TSText1UpContainerViewController
{
    Q_OBJECT

public:
    using TSText1UpContainerViewController::TSText1UpContainerViewController;

    bool isUnifiedLayout() const override { return true; }
    TSUnifiedTextViewController *unifiedTextViewController() const;
    const std::optional<TSLiveResizeScrollInfo> &scrollInfo() const { return m_scrollInfo; }

    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    // One pane: nothing to scroll together.
    bool syncScrollEnabled() const override { return false; }
    void setSyncScrollEnabled(bool) override { }
    bool automaticChangeSelectionEnabled() const override;
    void setAutomaticChangeSelectionEnabled(bool enabled) override;
    void clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex) override;
    void presentDifferenceData() override;

    void viewWillStartLiveResize(TSLiveResizeView *view) override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

protected:
    TSText1UpTextViewController *makeTextViewController() override;

private:
    std::optional<TSLiveResizeScrollInfo> m_scrollInfo;
};

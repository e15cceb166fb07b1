#pragma once

#include "TSPlaceholderViewController.h"
#include "TSText1UpTextViewController.h"
#include "TSTextABViewController.h"
#include "TSTextLayoutSyntaxColours.h"

// The base of the layouts that show a comparison in one pane (the Unified
// layout, and the merge's unified pane): one pane that serves "A", "B" and
// "Unified", and one placeholder, both filling the container. It passes the
// data controller's controllers to the pane (with a one-pane layout
// controller for the markers), shows the unified text of a comparison with
// the syntax styles of both sides copied in, and scrolls to the selected
// change. Abstract: its layouts make the pane. Owned by the text scope's
// view controller; main thread only.
class TSText1UpContainerViewController : public TSTextABViewController
{
    Q_OBJECT

public:
    using TSTextABViewController::TSTextABViewController;
    ~TSText1UpContainerViewController() override;

    int mode() const override { return 1; }

    TSText1UpTextViewController *textViewController() const { return m_textViewController; }
    TSPlaceholderViewController *placeholderViewController() const { return m_placeholderViewController; }

    QList<TSTextViewController *> textViewControllers() const override;
    // The one pane for "A", "B" and "Unified"; null for any other index.
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const override;
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override;
    QList<QKViewController *> placeholderViewControllers() const override;

    void setEditController(TSTextEditController *controller) override;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;
    void setChangeSelectionController(TSArrayController *controller) override;

    void presentTextView();
    void presentLoadingPlaceholderView() override { presentTextView(); }
    void presentViewsForDifferences() override { presentTextView(); }
    void presentFileDeletedPlaceholderView() override;
    void presentDropPlaceholderView() override;
    void presentDifferenceData() override;
    void applyHighlightingIfPossible() override;
    void resetScrollToZero() override { }

    // Scrolls the one pane to the line without selecting it, whatever the
    // destination; the keyboard stays where it is.
    void jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination destination) override;
    void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair) override;
    using TSTextABViewController::scrollToChangeSelection;
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The layout's pane.
    virtual TSText1UpTextViewController *makeTextViewController() = 0;
    TSTextLayoutSyntaxColours &syntaxColours() { return m_syntaxColours; }

private:
    void showPlaceholderViewControllerWithMode(int mode);

    QPointer<TSText1UpTextViewController> m_textViewController;
    QPointer<TSPlaceholderViewController> m_placeholderViewController;
    TSTextLayoutSyntaxColours m_syntaxColours{*this};
};

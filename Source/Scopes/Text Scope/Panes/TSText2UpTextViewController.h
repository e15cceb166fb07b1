#pragma once

#include "TSMarkedScrollerTextViewController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpLineNumbersViewDatasource.h"
#include "TSText2UpLineNumbersViewDelegate.h"

#include <QMap>

// The controller of one side of a side-by-side layout (the Blocks and Fluid
// panes derive from it): comparison index "A" or "B", the pane of the other
// side as its sibling, scrolling through the layout's synchronised-scroll
// controller, and the rule that keeps the borders of neighbouring empty
// changes from doubling up. The delegate of its scroller slot and data
// source and delegate of its side-by-side gutter. The container sets index,
// sibling and sync-scroll controller before the view loads. Main thread only.
class TSText2UpTextViewController : public TSMarkedScrollerTextViewController,
                                    public TSText2UpLineNumbersViewDatasource,
                                    public TSText2UpLineNumbersViewDelegate
{
    Q_OBJECT

public:
    using TSMarkedScrollerTextViewController::TSMarkedScrollerTextViewController;
    ~TSText2UpTextViewController() override;

    QString comparisonIndex() const override { return m_comparisonIndex; }
    void setComparisonIndex(const QString &index) { m_comparisonIndex = index; }
    // One of the siblings (the first by comparison index); callers that need a particular one ask the map.
    TSText2UpTextViewController *siblingTextViewController() const;
    void setSiblingTextViewController(TSText2UpTextViewController *sibling);
    // The other panes of a merge, keyed by their comparison index; an empty map clears them.
    void setSiblingTextViewControllers(const QMap<QString, TSText2UpTextViewController *> &siblings);
    TSSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    void setSyncScrollController(TSSyncScrollController *controller) { m_syncScrollController = controller; }

    QList<TSTextLayoutMarker::Pointer> layoutMarkers() const;
    QList<VLTextEdit::Pointer> edits() const;
    QMap<QString, TSText2UpTextViewController *> siblingTextViewControllers() const;

    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const override;
    TSTextLayoutMarkerRangeSelector layoutMarkerLineNumberRangeSelector() const override;
    QList<TSTextLayoutMarker::Pointer> textLayoutMarkersOfType(TSTextLayoutMarkerType type, VLRange range) override;
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override;
    QString comparisonIndexInTwoPaneLayout() const override { return m_comparisonIndex; }
    void scrollTextViewToPoint(QPointF point) override;
    // The gutter's kit border on the right (points); the Blocks layouts draw 1 once the pane shows text.
    void setGutterRightBorderWidth(double width);
    void removeObservations() override;

    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                       const TSTextLayoutMarker::Pointer &marker) override;

    TSTextLayoutMarker::Pointer lineNumbersViewLayoutMarkerForLineNumber(TSTextLineNumbersView *view,
                                                                         VLInteger lineNumber) override;
    VLTextView *siblingTextViewForLineNumbersView(TSTextLineNumbersView *view) override;

    bool textViewShouldAcceptFirstResponder(TSTextView *textView) override;
    void textViewDidBecomeFirstResponder(TSTextView *textView) override;
    void textViewWillWrapText(VLTextView *textView, bool wrapsText) override;
    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override;

protected:
    // Where the marker's pair stands in the list of changes; -1 when it is not there.
    qsizetype changeIndexOfMarker(const TSTextLayoutMarker &marker) const;
    void viewDidLoad() override;
    VLScrollView *makeScrollView() override;
    VLLineNumbersView *makeLineNumbersView() override;
    // The Fluid panes leave the other side out of the border rule.
    virtual bool isFluidPane() const { return false; }

private:
    QString m_comparisonIndex;
    QMap<QString, QPointer<TSText2UpTextViewController>> m_siblingTextViewControllers;
    QPointer<TSSyncScrollController> m_syncScrollController;
};

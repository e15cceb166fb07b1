#pragma once

#include "TSText1UpTextViewController.h"
#include "TSUnifiedLayoutManagerDelegate.h"
#include "TSUnifiedLineNumbersViewDatasource.h"
#include "TSUnifiedLineNumbersViewDelegate.h"

class TSUnifiedLineNumbersView;

// The controller of the Unified layout's pane: both sides in one text, a
// change's A lines and B lines in colours of their own, the two-column
// gutter, and the change under the reading line selected as the user
// scrolls (never by a scroll the program makes). Data source and delegate
// of its layout manager and gutter. The container gives it its controllers
// before its view loads. Main thread only.
class TSUnifiedTextViewController : public TSText1UpTextViewController,
                                    public TSUnifiedLayoutManagerDelegate,
                                    public TSUnifiedLineNumbersViewDatasource,
                                    public TSUnifiedLineNumbersViewDelegate
{
    Q_OBJECT

public:
    using TSText1UpTextViewController::TSText1UpTextViewController;

    QString comparisonIndex() const override { return QStringLiteral("Unified"); }
    TSUnifiedLineNumbersView *unifiedLineNumbersView() const;

    // The container's automatic change selection.
    bool selectsWhileScrolling() const { return m_selectsWhileScrolling; }
    void setSelectsWhileScrolling(bool selects) { m_selectsWhileScrolling = selects; }
    // Selecting while scrolling is on afterwards, whatever it was before.
    void scrollTextViewToPoint(QPointF point) override;
    void updateThemeDisplay() override;
    void removeObservations() override;

    // TSUnifiedLayoutManagerDelegate and the layout manager's colours and borders.
    QColor divisionLineColorForLayoutManager(TSTextLayoutManager *layoutManager) override;
    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                const TSTextLayoutMarker &marker) override;
    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                       const TSTextLayoutMarker::Pointer &marker) override;
    // The line colour of a unified line: a change's A lines take the alternate colour.
    QColor unifiedLineRangeBackgroundColorForLayoutMarker(const TSTextLayoutMarker &marker,
                                                          const TSTextLayoutMarkerThemeGroup &group,
                                                          bool selected) const;

    // The gutter's questions.
    TSTextLayoutMarker::Pointer lineNumbersViewLayoutMarkerForUnifiedLineNumber(TSTextLineNumbersView *view,
                                                                                VLInteger lineNumber) override;
    VLInteger lineNumbersViewNumberOfLinesForComparisonIndex(TSTextLineNumbersView *view,
                                                             const QString &comparisonIndex) override;
    QColor separatorFillColorForLineNumbersView(TSTextLineNumbersView *view) override;
    QColor lineNumbersViewGapBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                        const TSTextLayoutMarker &marker) override;
    bool lineNumbersViewShouldDrawGapBorder(TSTextLineNumbersView *view, unsigned edge,
                                            const TSTextLayoutMarker &marker) override;
    bool lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *view, unsigned edge,
                                         const TSTextLayoutMarker &marker) override;

protected:
    void viewDidLoad() override;
    VLScrollView *makeScrollView() override;
    std::unique_ptr<VLLayoutManager> makeLayoutManager() override;
    VLLineNumbersView *makeLineNumbersView() override;

private:
    // Whether the pair before (-1) or after (+1) the marker's pair is an equality.
    bool neighbourPairIsEquality(const TSTextLayoutMarker &marker, int step) const;

    bool m_selectsWhileScrolling = true;
    QMetaObject::Connection m_clipViewConnection;
};

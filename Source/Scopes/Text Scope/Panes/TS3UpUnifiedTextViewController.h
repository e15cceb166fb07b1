#pragma once

#include "TS3UpUnifiedSyncScrollController.h"
#include "TSUnifiedTextViewController.h"

#include <QPointer>

// The left pane of a merge's unified layout: A and B interleaved as in the
// two-file Unified pane, coloured by each region's conflict state and merge
// choice (a change's A lines in the member's colour, its B lines in the
// alternate one), scrolled together with the merged pane through the
// layout's sync-scroll controller, which also makes it select while the
// user scrolls. Merge choices are made here with the keys and the context
// menu. The container gives it its controllers before its view loads. Main
// thread only.
class TS3UpUnifiedTextViewController : public TSUnifiedTextViewController
{
    Q_OBJECT

public:
    using TSUnifiedTextViewController::TSUnifiedTextViewController;

    TS3UpUnifiedSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    void setSyncScrollController(TS3UpUnifiedSyncScrollController *controller) { m_syncScrollController = controller; }

    // Selects nothing on the way.
    void scrollTextViewToPoint(QPointF point) override;
    void removeObservations() override;

    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                const TSTextLayoutMarker &marker) override;
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                   const TSTextLayoutMarker &marker) override;
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *layoutManager,
                                            const TSTextLayoutMarker &marker) override;
    QColor layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                 const TSTextLayoutMarker &marker) override;
    QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *layoutManager,
                                                        const VLTextEdit &edit) override;
    QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *view,
                                                         const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                     const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewGapBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                        const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                     const TSTextLayoutMarker &marker) override;
    QString lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *view,
                                                          const TSTextLayoutMarker &marker) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<TS3UpUnifiedSyncScrollController> m_syncScrollController;
};

#pragma once

#include "TSTextLineNumbersView.h"

// The single-file viewer's gutter: the file's own line numbers (the padding
// line feed before the first line gets none), no change marks, no borders.
// Owned by its scroll view; main thread only.
class TSTextScopeViewerLineNumbersView : public TSTextLineNumbersView
{
    Q_OBJECT

public:
    explicit TSTextScopeViewerLineNumbersView(QWidget *parent = nullptr);

    // The numbers sit 2 points higher than in a comparison's gutter: the
    // viewer's lines have no spacing before them.
    void setFont(const QFont &textFont) override;

protected:
    using TSTextLineNumbersView::drawLineNumber;
    void drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                        const VLTextAttributes &attributes) override;
    void drawLineNumberInExtraLineFragmentRect(QPainter *, VLInteger, bool) override { }
    void drawBordersInRect(QPainter *, const QRectF &) override { }
};

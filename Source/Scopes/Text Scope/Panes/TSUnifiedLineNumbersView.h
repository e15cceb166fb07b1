#pragma once

#include "TSTextLineNumbersView.h"
#include "TSTextStack.h"

class TSUnifiedLineNumbersViewDatasource;
class TSUnifiedLineNumbersViewDelegate;

// The gutter of the unified pane: two number columns, side A's on the left
// and side B's on the right. An unchanged line shows its number on both
// sides; a line of one side shows its number in that side's column while
// the other column is filled with the separator colour; the first line of
// each side's part of a change carries the side's indicator ("A", "B" or
// the text set for it). Changes are filled in their own column and framed.
// Owned by its scroll view; main thread only.
class TSUnifiedLineNumbersView : public TSTextLineNumbersView
{
    Q_OBJECT

public:
    // Where the indicator sits in its line: right of the column's edge, and on the numbers' baseline.
    static constexpr double IndicatorOffset = 4;
    static constexpr double MiddleLineWidth = 2;

    explicit TSUnifiedLineNumbersView(QWidget *parent = nullptr);

    TSUnifiedLineNumbersViewDatasource *unifiedDatasource() const;
    TSUnifiedLineNumbersViewDelegate *unifiedDelegate() const;

    // Null: the side's comparison index.
    QString indicatorA() const { return m_indicatorA; }
    void setIndicatorA(const QString &indicator) { m_indicatorA = indicator; }
    QString indicatorB() const { return m_indicatorB; }
    void setIndicatorB(const QString &indicator) { m_indicatorB = indicator; }
    QString indicatorStringForLayoutMarker(const TSTextLayoutMarker &marker) const;
    VLTextAttributes ABIndicatorAttributes() const { return m_ABIndicatorAttributes; }
    void setABIndicatorAttributes(const VLTextAttributes &attributes) { m_ABIndicatorAttributes = attributes; }
    double minimumWidth() const { return m_minimumWidth; }
    double borderLineWidth() const { return m_borderLineWidth; }
    void setBorderLineWidth(double width) { m_borderLineWidth = width; }

    double minimumThickness() const override;
    void setFont(const QFont &textFont) override;
    void applyTheme(const TSLineNumbersViewTheme &theme) override;
    double requiredWidth() const override;
    // Wide enough for the larger of the two sides' last line numbers, as the data source counts them.
    void adjustWidthToFitNumbersOfLinesOfSides();
    double maxWidthForNumberOfLines(VLInteger lineCount) override;

    // Column "A" is the left half of the bounds (rounded down), "B" the rest;
    // subtracting takes the marker area off each column's right.
    QRectF boundsForNumbersWithComparisonIndex(const QString &comparisonIndex, bool subtractMarkerRect) const;
    // The side's line number of a unified line number (counted with the padding line) in the marker.
    static VLInteger lineNumberForUnifiedLineNumber(VLInteger unifiedLineNumber, const TSTextLayoutMarker &marker);

    void drawBackgroundInRect(QPainter *painter, const QRectF &rect) override;
    void drawBordersInRect(QPainter *painter, const QRectF &rect) override;
    void drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                        const VLTextAttributes &attributes) override;
    void drawLineNumberInExtraLineFragmentRect(QPainter *painter, VLInteger number, bool selected) override;

protected:
    virtual bool _shouldDrawFillForLayoutMarker(const TSTextLayoutMarker &marker) const;
    virtual bool _shouldDrawIndicatorForLineNumber(VLInteger lineNumber, const TSTextLayoutMarker &marker) const;
    // Hooks of the merge's unified gutter; unchanged rectangles here.
    virtual QRectF _adjustLayoutRect(const QRectF &rect, const TSTextLayoutMarker &marker) const;
    virtual QRectF _adjustLayoutRect(const QRectF &rect, const TSTextLayoutMarker &marker,
                                     const TSTextLayoutMarker::Pointer &precedingInequalityMarker) const;
    virtual void _drawFillInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker);
    virtual void _drawFillBordersInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker);
    // The gap beside a one-sided marker has no borders here.
    virtual void _drawGapBordersInRect(QPainter *, const QRectF &, const TSTextLayoutMarker &) { }
    virtual void _drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect,
                                                     const TSTextLayoutMarker &marker);
    void _drawIndicatorInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker,
                              const VLTextAttributes &attributes, bool layoutMarkerIsSelected);

private:
    // Two columns of a marker and the indicator sample "A" with its margin.
    void updateMinimumWidth();
    // The marker's rows in the gutter, across the column of the side.
    QRectF markerRectInColumn(const TSTextLayoutMarker::Pointer &marker, const QString &comparisonIndex,
                              bool subtractMarkerRect) const;

    QString m_indicatorA;
    QString m_indicatorB;
    TSTextStack m_indicatorStackA;
    TSTextStack m_indicatorStackB;
    VLTextAttributes m_ABIndicatorAttributes;
    double m_minimumWidth = 0;
    double m_borderLineWidth = 1.0;
};

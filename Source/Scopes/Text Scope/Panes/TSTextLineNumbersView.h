#pragma once

#include "TSLineNumbersViewTheme.h"
#include "TSTextLayoutMarker.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"

#include <QList>

class TSTextLineNumbersViewDatasource;
class TSTextLineNumbersViewDelegate;

// The line-number gutter of every text pane: leaves out folded lines,
// colours the numbers of the selected change, takes its colours from the
// theme, and hands clicks and menus to the pane's controller (its data
// source and delegate). Owned by its scroll view; main thread only.
class TSTextLineNumbersView : public VLLineNumbersView
{
    Q_OBJECT

public:
    explicit TSTextLineNumbersView(QWidget *parent = nullptr);

    TSTextLineNumbersViewDatasource *datasource() const { return m_datasource; }
    // The merged pane's gutter shows no marks.
    void setDatasource(TSTextLineNumbersViewDatasource *datasource);
    TSTextLineNumbersViewDelegate *tsDelegate() const { return m_tsDelegate; }
    void setTsDelegate(TSTextLineNumbersViewDelegate *delegate) { m_tsDelegate = delegate; }

    VLTextAttributes selectedLayoutMarkerLineNumberAttributes() const
    {
        return m_selectedLayoutMarkerLineNumberAttributes;
    }
    void setSelectedLayoutMarkerLineNumberAttributes(const VLTextAttributes &attributes)
    {
        m_selectedLayoutMarkerLineNumberAttributes = attributes;
    }
    VLTextAttributes highlightedSelectedLayoutMarkerLineNumberAttributes() const
    {
        return m_highlightedSelectedLayoutMarkerLineNumberAttributes;
    }
    void setHighlightedSelectedLayoutMarkerLineNumberAttributes(const VLTextAttributes &attributes)
    {
        m_highlightedSelectedLayoutMarkerLineNumberAttributes = attributes;
    }

    void setFont(const QFont &textFont) override;
    virtual void applyTheme(const TSLineNumbersViewTheme &theme);

    // A rectangle of the text view's document, in gutter coordinates, across the gutter.
    QRectF convertRectFromTextView(const QRectF &rect, const VLTextView *textView) const;
    QList<TSTextLayoutMarker::Pointer> visibleInequalityLayoutMarkers() const;
    QRectF lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const;

    void drawLineNumbersInRect(QPainter *painter, const QRectF &rect) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Whether the line (counted from 1) shows a number: not the padding line
    // that every shown text begins with, and not the line that only the
    // trailing line break makes after a text that ends with a line break
    // (the file has no such line); nothing past the line table.
    bool showsNumberForLine(VLInteger lineNumber) const;
    bool isInSelectedPair(const TSTextLayoutMarker &marker) const;
    // The attributes of a number of the marker's lines: the selected change's
    // (highlighted on the line with the text selection) when the marker is in it.
    VLTextAttributes numberAttributesForLayoutMarker(const TSTextLayoutMarker &marker,
                                                     const VLTextAttributes &attributes) const;
    // The delegate's mark of the kind of change ("+", "–", "~", "!") in the rectangle, in the marker's colour.
    void drawMarkForLayoutMarker(QPainter *painter, const TSTextLayoutMarker &marker, VLRange range,
                                 const QRectF &rect);

private:
    TSTextLineNumbersViewDatasource *m_datasource = nullptr;
    TSTextLineNumbersViewDelegate *m_tsDelegate = nullptr;
    VLTextAttributes m_selectedLayoutMarkerLineNumberAttributes;
    VLTextAttributes m_highlightedSelectedLayoutMarkerLineNumberAttributes;
};

#pragma once

#include "VLRange.h"
#include "VLScrollViewOverlayViewSubview.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class VLTextView;

// The results that touch the visible characters, in list order: a result is
// used when it starts inside the visible range or the range starts inside
// it. The walk stops at the first result that starts past the visible
// range, which needs the results in ascending order; `examined` says how
// many were looked at. Any thread.
struct TSTextSearchResultsInView
{
    std::vector<qsizetype> indexes;
    qsizetype examined = 0;
};
TSTextSearchResultsInView TSTextSearchResultsTouchingRange(const QList<VLRange> &results, VLRange visibleRange);

// What one line of the current match shows in the find indicator: the
// match's characters on that line less one trailing line feed, or
// "\n … " when every one of them is folded away.
QString TSTextSearchFindIndicatorText(const QString &part, VLRange partRange, const QList<VLRange> &foldedRanges);

// The transparent view over a text pane while a search is shown. In the
// pane of the current text it dims the visible text by 15 % except the
// matches, which stay clear inside a 1-point white rim with a soft shadow,
// and draws the yellow find indicator over the current match (one box per
// line it covers, with the match's text in black); any other pane's text it
// dims by 25 % evenly. The line numbers beside are never dimmed. Only
// results that touch the visible characters are measured, never laying text
// out. It redraws on every scroll of its pane and takes no clicks. Owned by
// the pane's overlay view; main thread only.
class TSTextSearchResultsView : public QWidget, public VLScrollViewOverlayViewSubview
{
    Q_OBJECT

public:
    static constexpr double CurrentPaneDimmingAlpha = 0.15;
    static constexpr double OtherPaneDimmingAlpha = 0.25;
    static inline const QString FoldedTextPlaceholder = QStringLiteral("\n \u2026 ");

    explicit TSTextSearchResultsView(QWidget *parent = nullptr);
    ~TSTextSearchResultsView() override;

    bool showsSearchResults() const { return m_showsSearchResults; }
    void setShowsSearchResults(bool shows) { m_showsSearchResults = shows; }
    VLTextView *textView() const;
    void setTextView(VLTextView *textView);
    const QList<VLRange> &resultRanges() const { return m_resultRanges; }
    void setResultRanges(const QList<VLRange> &ranges) { m_resultRanges = ranges; }
    // Out of range (or -1) means no current result.
    qsizetype selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qsizetype index) { m_selectedIndex = index; }
    // The pane's characters folded away, as ascending ranges.
    const QList<VLRange> &foldedCharacterRanges() const { return m_foldedRanges; }
    void setFoldedCharacterRanges(const QList<VLRange> &ranges) { m_foldedRanges = ranges; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // The current result; VLNotFoundRange without one.
    VLRange selectedRange() const;
    double backgroundAlpha() const { return m_showsSearchResults ? CurrentPaneDimmingAlpha : OtherPaneDimmingAlpha; }

    bool wantsContentInvalidationOnScroll() const override { return true; }
    void invalidateContent() override { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF overlayRectForDocumentRect(const QRectF &documentRect) const;
    void drawDimmingAndRims(QPainter &painter);
    void drawFindIndicator(QPainter &painter);
    void drawSearchString(QPainter &painter, const QString &text, const QRectF &textRect);
    const QImage &shadowImage(QSizeF shapeSize, double cornerRadius, double blur, const QColor &color);

    QPointer<VLTextView> m_textView;
    QList<VLRange> m_resultRanges;
    QList<VLRange> m_foldedRanges;
    qsizetype m_selectedIndex = -1;
    double m_opacity = 1.0;
    bool m_showsSearchResults = true;
    // Blurred shadows by shape, so that matches of one size blur once.
    QHash<QString, QImage> m_shadowImages;
};

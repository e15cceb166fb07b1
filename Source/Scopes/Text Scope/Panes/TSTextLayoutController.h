#pragma once

#include "TSTextEditController.h"
#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerController.h"
#include "VLRange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>
#include <span>
#include <vector>

class TSTextViewController;
class VLTextComparisonItem;
class VLTextView;

// Turns the markers and edits of one layout into geometry: the rectangle a
// marker's lines take in its text view, and the rectangles of an edit's
// characters; and tells which text view shows an item. Abstract: the
// one-pane and two-pane controllers name the panes. Made by its container
// when the marker controller is set; holds the panes and the marker
// controller weakly and owns nothing. Main thread only.
class TSTextLayoutController : public QObject
{
    Q_OBJECT

public:
    explicit TSTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController, QObject *parent = nullptr);
    ~TSTextLayoutController() override;

    TSTextLayoutMarkerController *layoutMarkerController() const { return m_layoutMarkerController; }
    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const { return m_layoutMarkerRangeSelector; }
    void setLayoutMarkerRangeSelector(TSTextLayoutMarkerRangeSelector selector)
    {
        m_layoutMarkerRangeSelector = selector;
    }
    VLTextEditRangeSelector editRangeSelector() const { return m_editRangeSelector; }
    void setEditRangeSelector(VLTextEditRangeSelector selector) { m_editRangeSelector = selector; }
    VLTextEditRangeSelector editLineRangeSelector() const { return m_editLineRangeSelector; }
    void setEditLineRangeSelector(VLTextEditRangeSelector selector) { m_editLineRangeSelector = selector; }

    // Abstract: the base throws std::logic_error.
    virtual QList<TSTextViewController *> textViewControllers() const;
    virtual VLTextView *textViewForItem(const VLTextComparisonItem &item) const;

    // In the item's text view's coordinates, spread over its width; an empty
    // marker gives a strip 1 point high. Zero rectangles without a text view.
    // Without additional layout, a line not laid out yet gives its whole
    // band at its estimated height, and no line is laid out for the answer.
    QRectF lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker);
    QRectF lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker::Pointer &marker,
                                         bool withoutAdditionalLayout = false);
    // In the edit's text view's coordinates, for the characters of the edit
    // within the range (all of them without one), so that drawing lays out
    // only the lines it shows; the rectangles live in this controller until
    // its next call.
    std::span<const QRectF> characterRectArrayForEdit(const VLTextEdit &edit, bool adjustToFitLineFragment,
                                                      std::optional<VLRange> within = std::nullopt);

    // In text-container coordinates; markerRange receives the marker's range.
    virtual QRectF _lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker &marker, VLTextView *textView,
                                                         VLRange *markerRange);
    virtual QRectF _lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker &marker, VLTextView *textView,
                                                  VLRange *markerRange, bool withoutAdditionalLayout);

protected:
    // The one-pane layout makes a non-empty range one point taller.
    virtual bool isOnePaneLayout() const { return false; }

private:
    QRectF widenedToTextView(QRectF rect, VLTextView *textView) const;

    QPointer<TSTextLayoutMarkerController> m_layoutMarkerController;
    TSTextLayoutMarkerRangeSelector m_layoutMarkerRangeSelector = &TSTextLayoutMarker::mergedRange;
    VLTextEditRangeSelector m_editRangeSelector = &VLTextEdit::characterRange;
    VLTextEditRangeSelector m_editLineRangeSelector = &VLTextEdit::lineRange;
    std::vector<QRectF> m_characterRects;
};

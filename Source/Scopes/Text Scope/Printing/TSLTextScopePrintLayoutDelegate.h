#pragma once

#include "TSTextLayoutManagerDatasource.h"
#include "TSTextLayoutManagerDelegate.h"

#include <QPointer>

// Answers a printed column's layout manager for one side: the changes of
// that side (so invisible characters can be limited to them, as on screen)
// and the room of the capsule that shows a special invisible character,
// sized for print. Nothing else is drawn through it: the printed page draws
// its own change backgrounds and marks. Owned by the print view; main thread
// only.
class TSLTextScopePrintLayoutDelegate : public TSTextLayoutManagerDelegate, public TSTextLayoutManagerDatasource
{
public:
    // side: "A" or "B". The markers are the on-screen comparison's; their
    // merged ranges index the printed copy of that side's text.
    TSLTextScopePrintLayoutDelegate(TSTextLayoutMarkerController *markers, QString side);

    QList<TSTextLayoutMarker::Pointer> layoutManagerTextLayoutMarkersOfType(TSTextLayoutManager *layoutManager,
                                                                            TSTextLayoutMarkerType type,
                                                                            VLRange range) override;
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *, VLRange) override
    {
        return {};
    }
    std::span<const QRectF> layoutManagerCharacterRectsForEdit(TSTextLayoutManager *, const VLTextEdit &, bool,
                                                               VLRange) override
    {
        return {};
    }
    bool is3UpScope() const override { return false; }
    QString comparisonIndexInTwoPaneLayout() const override { return m_side; }
    TSTextLayoutMarkerController *layoutMarkerController() const override { return m_markers; }

    VLTextView *textViewForLayoutManager(TSTextLayoutManager *) override { return nullptr; }
    VLCharacterIndexSet foldedCharactersForLayoutManager(TSTextLayoutManager *) override { return {}; }
    QRectF layoutManagerLineFragmentUnionRectForLayoutMarker(TSTextLayoutManager *,
                                                             const TSTextLayoutMarker::Pointer &) override
    {
        return {};
    }
    QRectF layoutManagerLineFragmentUnionRectForRange(TSTextLayoutManager *, VLRange,
                                                      const TSTextLayoutMarker::Pointer &) override
    {
        return {};
    }
    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *,
                                                                const TSTextLayoutMarker &) override
    {
        return {};
    }
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *, const TSTextLayoutMarker &) override
    {
        return {};
    }
    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *, unsigned, const TSTextLayoutMarker::Pointer &) override
    {
        return false;
    }
    QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *, const VLTextEdit &) override
    {
        return {};
    }
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *, const TSTextLayoutMarker &) override { return {}; }
    // A code point that gets a capsule, shown under the on-screen settings,
    // is marked and laid out as wide as its printed capsule.
    double layoutManagerWidthForControlCharacterAtIndex(TSTextLayoutManager *layoutManager, VLInteger index) override;
    void layoutManagerDidCompleteLayout(TSTextLayoutManager *) override { }

private:
    bool isCharacterAtIndexInChangeBlock(VLInteger index) const;

    QPointer<TSTextLayoutMarkerController> m_markers;
    QString m_side;
};

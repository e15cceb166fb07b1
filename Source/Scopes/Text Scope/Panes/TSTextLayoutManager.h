#pragma once

#include "TSLPreferenceKeys.h"
#include "TSTextEditController.h"
#include "TSTextLayoutManagerDrawingPassCache.h"
#include "VLLayoutManager.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <span>

class TSTextLayoutManagerDatasource;
class TSTextLayoutManagerDelegate;

// Set, true, on a special invisible character that is laid out as a capsule.
inline const QString TSLIsInvisibleCharacterAttributeName = QStringLiteral("VLNonLayoutTSLIsInvisibleCharacter");

// The layout manager of every text pane of the text scope: the kit's lazy
// layout, plus the drawing that makes a comparison readable, in this order
// under the text: folded-line marks, change backgrounds, character
// highlights and insertion-point marks, change borders; then the selection
// and the glyphs; then the symbols of invisible characters and the capsules
// of special code points. It knows nothing of the comparison: its data source
// and delegate (the pane's text view controller) give markers, edits,
// rectangles and colours. The layouts' managers replace single steps.
// Owned by its text view; main thread only.
class TSTextLayoutManager : public VLLayoutManager
{
    Q_OBJECT

public:
    explicit TSTextLayoutManager(QObject *parent = nullptr);
    ~TSTextLayoutManager() override;

    TSTextLayoutManagerDatasource *datasource() const { return m_datasource; }
    void setDatasource(TSTextLayoutManagerDatasource *datasource) { m_datasource = datasource; }
    TSTextLayoutManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSTextLayoutManagerDelegate *delegate) { m_delegate = delegate; }

    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const { return m_layoutMarkerRangeSelector; }
    void setLayoutMarkerRangeSelector(TSTextLayoutMarkerRangeSelector selector)
    {
        m_layoutMarkerRangeSelector = selector;
    }
    VLTextEditRangeSelector editRangeSelector() const { return m_editRangeSelector; }
    void setEditRangeSelector(VLTextEditRangeSelector selector) { m_editRangeSelector = selector; }

    // While off, invalidation and layout requests are dropped.
    bool isLayoutEnabled() const { return m_layoutEnabled; }
    void setLayoutEnabled(bool enabled) { m_layoutEnabled = enabled; }

    bool hideAllInvisibles() const { return m_hideAllInvisibles; }
    void setHideAllInvisibles(bool hide) { m_hideAllInvisibles = hide; }
    bool showInvisiblesInChangesOnly() const { return m_showInvisiblesInChangesOnly; }
    void setShowInvisiblesInChangesOnly(bool changesOnly) { m_showInvisiblesInChangesOnly = changesOnly; }

    QColor specialCharactersTextColor() const { return m_specialCharactersTextColor; }
    // An invalid colour is ignored.
    void setSpecialCharactersTextColor(const QColor &color);
    // The symbols follow the text one point smaller.
    void takeNoteOfFontChange(const QFont &font);

    const TSTextLayoutManagerDrawingPassCache *drawingPassCache() const { return m_drawingPassCache.get(); }

    TSTextLayoutMarker::Pointer inequalityLayoutMarkerForTextEdit(const VLTextEdit &edit) const;
    static TSTextLayoutMarker::Pointer
    mergeChoiceLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker);

    // Through the last pass's cache: the zero rectangle before the first pass.
    QRectF lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker);
    QRectF lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker::Pointer &marker);
    // Within the drawing pass's characters.
    std::span<const QRectF> characterHighlightRectsForEdit(const VLTextEdit &edit);
    std::span<const QRectF> characterInsertionPointRectsForEdit(const VLTextEdit &edit);

    bool shouldDrawLineFragmentRectBackgroundForLayoutMarker(const TSTextLayoutMarker &marker) const;
    static bool shouldDrawCharacterBackgroundForEdit(const VLTextEdit &edit);
    static bool shouldDrawCharacterInsertionPointForEdit(const VLTextEdit &edit);
    bool shouldDrawBorder(unsigned edge, const TSTextLayoutMarker::Pointer &marker);
    QColor borderColorForLayoutMarker(const TSTextLayoutMarker &marker);

    void invalidateAllLayout();

    void drawTextInRect(QPainter *painter, const QRectF &rect, const DrawingState &state) override;

    // The steps of a pass, each over the pass's character range.
    virtual void drawFoldingBackgroundForCharacterRange(VLRange range, QPainter *painter);
    virtual void drawBackgroundForCharacterRange(VLRange range, QPainter *painter);
    virtual void drawHighlightsForCharacterRange(VLRange range, QPainter *painter);
    virtual void drawBordersForCharacterRange(VLRange range, QPainter *painter);
    virtual void drawSpecialGlyphsInCharacterRanges(const std::vector<VLRange> &ranges, bool newlineSymbols,
                                                    VLRange passRange, QPainter *painter);

protected:
    double widthForControlCharacterAtIndex(VLInteger index) override;
    // In a three-way merge, the delegate's text colour of every marker drawn.
    std::vector<TextColorRun> textColorRunsForCharacterRange(VLRange range) override;

    // Nothing is drawn in an invalid colour.
    virtual void _drawBorder(unsigned edge, const QRectF &rect, const QColor &color, QPainter *painter);
    virtual void _drawCharacterBackgroundInRect(const QRectF &rect, const VLTextEdit &edit, QPainter *painter);
    virtual void _drawCharacterInsertionPointInRect(const QRectF &rect, const TSTextLayoutMarker &marker,
                                                    QPainter *painter);
    // Whether the pane is one of the Blocks layouts', whose empty markers take
    // their border height from the other side.
    virtual bool drawsBlocksBorders() const { return false; }

private:
    void beginDrawingPass(VLRange characterRange);
    void drawInvisibles(VLRange passRange, QPainter *painter);
    void drawCapsules(VLRange passRange, QPainter *painter, const DrawingState &state);

    TSTextLayoutManagerDatasource *m_datasource = nullptr;
    TSTextLayoutManagerDelegate *m_delegate = nullptr;
    TSTextLayoutMarkerRangeSelector m_layoutMarkerRangeSelector = &TSTextLayoutMarker::mergedRange;
    VLTextEditRangeSelector m_editRangeSelector = &VLTextEdit::characterRange;
    bool m_layoutEnabled = true;
    bool m_hideAllInvisibles = false;
    bool m_showInvisiblesInChangesOnly = true;
    QColor m_specialCharactersTextColor = Qt::gray;
    QFont m_symbolFont;
    std::unique_ptr<TSTextLayoutManagerDrawingPassCache> m_drawingPassCache;
};

#pragma once

#include "TSArrayController.h"
#include "TSLPreferenceKeys.h"
#include "TSLineFolding.h"
#include "TSTextEditController.h"
#include "TSTextLayoutController.h"
#include "TSTextLayoutManagerDatasource.h"
#include "TSTextLayoutManagerDelegate.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "TSTextScopeTheme.h"
#include "TSTextViewDelegate.h"
#include "VLScrollView.h"
#include "VLTextView.h"
#include "VLTextViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TSTextLayoutManager;
class TSTextLayoutMarkerController;
class TSTextPaneAppearance;
class TSTextPaneChangeSelection;
class TSTextPaneFolding;
class TSTextPaneInvisibles;
class TSTextPaneMarkerColours;
class TSTextPaneScrolling;
class TSTextPaneSearchResults;
class TSTextLineNumbersView;
class TSTextView;

// The common base of every text pane's controller: plugs the comparison's
// layout manager, gutter and view into the kit's pane and answers their
// questions through the parts it owns (folding, scrolling, the change
// selection, the changes' colours, invisible characters, search results),
// and forwards geometry to the layout's text layout controller. Subclasses say which side the pane
// shows (its markers, edits and range selectors). The container that owns
// the pane gives it the controllers, the theme and the scope's settings
// before its view loads. Main thread only.
class TSTextViewController : public VLTextViewController,
                             public TSTextLayoutManagerDatasource,
                             public TSTextLayoutManagerDelegate,
                             public TSTextLineNumbersViewDatasource,
                             public TSTextLineNumbersViewDelegate,
                             public TSTextViewDelegate
{
    Q_OBJECT

public:
    explicit TSTextViewController(QObject *parent = nullptr);
    ~TSTextViewController() override;

    // The scope's settings that a pane reads at set-up (show line numbers,
    // wrap lines, highlight syntax), under the scope-defaults keys.
    QVariantMap scopeDefaults() const { return m_scopeDefaults; }
    void setScopeDefaults(const QVariantMap &defaults) { m_scopeDefaults = defaults; }
    bool is3UpScope() const override { return m_is3UpScope; }
    void setIs3UpScope(bool is3Up) { m_is3UpScope = is3Up; }

    TSTextEditController *editController() const { return m_editController; }
    void setEditController(TSTextEditController *controller) { m_editController = controller; }
    TSTextLayoutMarkerController *layoutMarkerController() const override { return m_layoutMarkerController; }
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) { m_layoutMarkerController = controller; }
    TSArrayController *changeSelectionController() const { return m_changeSelectionController; }
    void setChangeSelectionController(TSArrayController *controller) { m_changeSelectionController = controller; }
    TSTextLayoutController *textLayoutController() const { return m_textLayoutController; }
    void setTextLayoutController(TSTextLayoutController *controller) { m_textLayoutController = controller; }

    // The theme now shown; the default theme until one is set. Setting one applies it.
    std::shared_ptr<const TSTextScopeTheme> theme() const;
    void setTheme(std::shared_ptr<const TSTextScopeTheme> theme);
    virtual void updateThemeDisplay();
    // Whether the panes colour syntax, under this key of the scope's defaults.
    static inline const QString HighlightSyntaxDefaultsKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
    // The scope's settings for folding unchanged lines, under these keys of the scope's defaults.
    static inline const QString FoldUnchangedDefaultsKey = QStringLiteral("TSTextScopeFoldUnchangedUserDefaultsKey");
    static inline const QString FoldingContextLinesDefaultsKey
        = QStringLiteral("TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey");
    // Changes one of the pane's scope settings and tells the layout, which keeps the scope's.
    void setScopeDefaultsValue(const QString &key, const QVariant &value);

    // The pane's folding of unchanged lines.
    TSTextPaneFolding &folding() const { return *m_folding; }
    void textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *textView, VLInteger index) override;

    // How the pane shows its text: font, syntax colours, scrollers, line numbers.
    TSTextPaneAppearance &appearance() const { return *m_appearance; }
    bool isLayoutEnabled() const;
    void setLayoutEnabled(bool enabled);
    void invalidateTextLayout();

    TSTextLayoutManager *tsLayoutManager() const;

    // Which side the pane shows: "A", "B", "Merged", or a null string for the unified pane.
    virtual QString comparisonIndex() const { return {}; }
    // Abstract: the base throws std::logic_error.
    virtual TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const;
    virtual TSTextLayoutMarkerRangeSelector layoutMarkerLineNumberRangeSelector() const;
    virtual QList<TSTextLayoutMarker::Pointer> textLayoutMarkersOfType(TSTextLayoutMarkerType type, VLRange range);
    virtual void scrollTextViewToPoint(QPointF point);

    // Where the pane puts what it scrolls to, and the selection following the user's scrolling.
    TSTextPaneScrolling &scrolling() const { return *m_scrolling; }
    // The pane's view of the change selection.
    TSTextPaneChangeSelection &changeSelection() const { return *m_changeSelection; }
    // The colours of the pane's changes.
    TSTextPaneMarkerColours &markerColours() const { return *m_markerColours; }
    // Which invisible characters the pane shows.
    TSTextPaneInvisibles &invisibles() const { return *m_invisibles; }

    // In text-container coordinates; zero without a marker or layout controller.
    // Without additional layout, lines not laid out count at their estimated height.
    QRectF lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                bool withoutAdditionalLayout = false);

    // The pane's share of a text search.
    TSTextPaneSearchResults &searchResults() const { return *m_searchResults; }

    void removeObservations() override;

    // TSTextLayoutManagerDatasource
    QList<TSTextLayoutMarker::Pointer> layoutManagerTextLayoutMarkersOfType(TSTextLayoutManager *layoutManager,
                                                                            TSTextLayoutMarkerType type,
                                                                            VLRange range) override;
    std::span<const QRectF> layoutManagerCharacterRectsForEdit(TSTextLayoutManager *layoutManager,
                                                               const VLTextEdit &edit, bool adjustToFitLineFragment,
                                                               VLRange within) override;

    // TSTextLayoutManagerDelegate
    VLTextView *textViewForLayoutManager(TSTextLayoutManager *layoutManager) override;
    VLCharacterIndexSet foldedCharactersForLayoutManager(TSTextLayoutManager *layoutManager) override;
    QRectF layoutManagerLineFragmentUnionRectForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                             const TSTextLayoutMarker::Pointer &marker) override;
    QRectF layoutManagerLineFragmentUnionRectForRange(TSTextLayoutManager *layoutManager, VLRange range,
                                                      const TSTextLayoutMarker::Pointer &marker) override;
    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                const TSTextLayoutMarker &marker) override;
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                   const TSTextLayoutMarker &marker) override;
    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                       const TSTextLayoutMarker::Pointer &marker) override;
    QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *layoutManager,
                                                        const VLTextEdit &edit) override;
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *layoutManager,
                                            const TSTextLayoutMarker &marker) override;
    double layoutManagerWidthForControlCharacterAtIndex(TSTextLayoutManager *layoutManager, VLInteger index) override;
    void layoutManagerDidCompleteLayout(TSTextLayoutManager *layoutManager) override;

    // TSTextLineNumbersViewDatasource
    VLCharacterIndexSet collapsedLinesForLineNumbersView(TSTextLineNumbersView *view) override;
    QList<TSTextLayoutMarker::Pointer> lineNumbersViewTextLayoutMarkersOfType(TSTextLineNumbersView *view,
                                                                              TSTextLayoutMarkerType type,
                                                                              VLRange range) override;
    TSTextLayoutMarkerPair::Pointer selectedLayoutMarkerPairForLineNumbersView(TSTextLineNumbersView *view) override;
    QString comparisonIndexForLineNumbersView(TSTextLineNumbersView *view) override { return comparisonIndex(); }

    // TSTextLineNumbersViewDelegate
    QRectF lineNumbersViewLineFragmentUnionRectForLayoutMarker(TSTextLineNumbersView *view,
                                                               const TSTextLayoutMarker::Pointer &marker) override;
    QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *view,
                                                         const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                     const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                     const TSTextLayoutMarker &marker) override;
    QString lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *view,
                                                          const TSTextLayoutMarker &marker) override;
    bool lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *view, unsigned edge,
                                         const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewHighlightStrokeColorForSelectedLayoutMarker(TSTextLineNumbersView *view) override;
    unsigned lineNumbersViewHighlightStokeEdgeForSelectedLayoutMarker(TSTextLineNumbersView *view) override;

    // TSTextViewDelegate
    bool textViewIsEditable(TSTextView *textView) override;
    void textViewDidBecomeFirstResponder(TSTextView *textView) override;
    void textViewDidResignFirstResponder(TSTextView *textView) override;
    bool textViewMouseDown(TSTextView *textView, QMouseEvent *event) override;
    // Meta (the platform's Control) chords choose and step, space pages, up
    // and down do nothing, Tab moves the focus in a read-only pane.
    bool textViewKeyDown(TSTextView *textView, QKeyEvent *event) override;
    void textViewDidCancel(TSTextView *textView) override;
    bool textViewShouldShowInsertionPoint(TSTextView *textView) override;
    // The padding line feed and the trailing line break are never selected.
    VLRange textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range) override;
    static VLRange selectionRangeForProposedRange(VLRange proposed, VLInteger textLength);
    // The merge choices for the change under the pointer on top of the menu.
    QMenu *textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu, QContextMenuEvent *event) override;
signals:
    // Layout reached the end of the text (the pane's text-did-layout notice).
    void textDidLayout();
    void scopeDefaultsValueChanged(const QString &key, const QVariant &value);

protected:
    void viewDidLoad() override;
    VLTextView *makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                             std::unique_ptr<VLLayoutManager> layoutManager,
                             std::unique_ptr<VLTextContainer> textContainer) override;
    std::unique_ptr<VLLayoutManager> makeLayoutManager() override;
    VLLineNumbersView *makeLineNumbersView() override;

    bool _shouldDrawBorder(unsigned edge, const TSTextLayoutMarker &marker) const;

private:
    QVariantMap m_scopeDefaults;
    bool m_is3UpScope = false;
    QPointer<TSTextEditController> m_editController;
    QPointer<TSTextLayoutMarkerController> m_layoutMarkerController;
    QPointer<TSArrayController> m_changeSelectionController;
    QPointer<TSTextLayoutController> m_textLayoutController;
    std::shared_ptr<const TSTextScopeTheme> m_theme;
    std::unique_ptr<TSTextPaneFolding> m_folding;
    std::unique_ptr<TSTextPaneScrolling> m_scrolling;
    std::unique_ptr<TSTextPaneChangeSelection> m_changeSelection;
    std::unique_ptr<TSTextPaneMarkerColours> m_markerColours;
    std::unique_ptr<TSTextPaneInvisibles> m_invisibles;
    std::unique_ptr<TSTextPaneAppearance> m_appearance;
    TSTextPaneSearchResults *m_searchResults;
};

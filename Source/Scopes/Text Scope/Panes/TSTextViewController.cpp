/*
 * Joins the kit's text pane to the comparison. It supplies the pane's own view, layout manager and
 * gutter, and viewDidLoad() makes this object the data source and delegate of the latter two.
 * Their questions about markers, folding, geometry and colours then arrive here and are passed to
 * the helper parts, the text layout controller or the theme, while the markers themselves come
 * from a method that subclasses must override. A theme set before the view loads is only stored;
 * later ones are applied to the view, gutter and scrollers at once. removeObservations() detaches
 * the pane again.
 */
#include "TSTextViewController.h"

#include "TSTextLayoutMarkerChangeTheme.h"

#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSLSyntaxHighlighterTheme.h"
#include "TSLTextViewInvisibleCharacterCell.h"
#include "TSTextLayoutController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextLineNumbersView.h"
#include "TSTextPaneAppearance.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextPaneChoiceMenu.h"
#include "TSTextPaneFolding.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextPaneMarkerColours.h"
#include "TSTextPaneScrolling.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeScrollerTheme.h"
#include "TSTextScopeThemeController.h"
#include "TSTextScrollerSlot.h"
#include "TSTextScrollerSlotDelegate.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSTextView.h"
#include "VLScrollView.h"
#include "VLScrollViewCornerView.h"
#include "VLScroller.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"
#include "VLTextViewKeys.h"

#include <stdexcept>

// The pane's text settings until the theme and the scope's settings apply.
static constexpr double kLineFragmentPadding = 10.0;
static constexpr double kParagraphSpacingBefore = 2.0;
static constexpr double kParagraphSpacing = 1.0;

// Builds the exception and leaves the throw to the caller, so the abstract methods below need no
// dummy return value. The message names this base class, whichever subclass lacks the override.
static std::logic_error subclassShouldImplement(const char *method)
{
    return std::logic_error(QStringLiteral("%1 is designed such that subclasses are required to implement %2")
                                .arg(QStringLiteral("TSTextViewController"), QString::fromLatin1(method))
                                .toStdString());
}

// Returns a reference, either into the given theme or to a shared default one, so callers can read
// a field without a null test. The theme must outlive the use of that reference; the callers below
// copy one field within the same expression.
static const TSLineNumbersViewTheme &gutterOrEmpty(const std::shared_ptr<TSLineNumbersViewTheme> &gutter)
{
    static const TSLineNumbersViewTheme absent;
    return gutter ? *gutter : absent;
}

// The parts are built in the order the header declares them, and each receives this controller
// while it is still under construction. A part's constructor must therefore not call back for
// another part: while m_folding is being made, the rest do not exist yet.
TSTextViewController::TSTextViewController(QObject *parent)
    : VLTextViewController(parent)
    , m_folding(std::make_unique<TSTextPaneFolding>(*this))
    , m_scrolling(std::make_unique<TSTextPaneScrolling>(*this))
    , m_changeSelection(std::make_unique<TSTextPaneChangeSelection>(*this))
    , m_markerColours(std::make_unique<TSTextPaneMarkerColours>(*this))
    , m_invisibles(std::make_unique<TSTextPaneInvisibles>(*this))
    , m_appearance(std::make_unique<TSTextPaneAppearance>(*this))
    , m_searchResults(new TSTextPaneSearchResults(*this))
{
}

// Defined here because the header only forward-declares the parts, and deleting them through
// unique_ptr needs their full types.
TSTextViewController::~TSTextViewController() = default;

// Pane set-up ------------------------------------------------------------------

VLTextView *TSTextViewController::makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                                               std::unique_ptr<VLLayoutManager> layoutManager,
                                               std::unique_ptr<VLTextContainer> textContainer)
{
    return new TSTextView(frameSize, std::move(textStorage), std::move(layoutManager), std::move(textContainer));
}

std::unique_ptr<VLLayoutManager> TSTextViewController::makeLayoutManager()
{
    // tsLayoutManager() looks for this class. An override that returns another kind of manager
    // leaves that method null, and the layout wiring, the layout switch and invalidateTextLayout()
    // then do nothing.
    return std::make_unique<TSTextLayoutManager>();
}

VLLineNumbersView *TSTextViewController::makeLineNumbersView()
{
    return new TSTextLineNumbersView;
}

TSTextLayoutManager *TSTextViewController::tsLayoutManager() const
{
    // Null before the text view exists as well as for a foreign layout manager, so callers test
    // it.
    return textView() ? qobject_cast<TSTextLayoutManager *>(textView()->layoutManager()) : nullptr;
}

void TSTextViewController::viewDidLoad()
{
    // The kit's set-up comes first: the text view and its storage are used below without a null
    // test, so they must exist when this returns.
    VLTextViewController::viewDidLoad();
    if (TSTextLayoutManager *layoutManager = tsLayoutManager()) {
        layoutManager->setDatasource(this);
        layoutManager->setDelegate(this);
        // The selector comes from an abstract method, so loading the view of a pane that does not
        // override it throws here.
        layoutManager->setLayoutMarkerRangeSelector(layoutMarkerRangeSelector());
    }
    if (auto *gutter = qobject_cast<TSTextLineNumbersView *>(lineNumbersView())) {
        gutter->setDatasource(this);
        gutter->setTsDelegate(this);
    }
    // A missing key leaves line numbers off, whereas syntax colours and line wrapping default to
    // on. The settings are read at this point, and a later setScopeDefaults() only replaces the
    // stored map.
    m_appearance->setShowLineNumbers(m_scopeDefaults.value(TSShowLineNumbersUserDefaultsKey).toBool());
    m_appearance->setShouldHighlightSyntax(m_scopeDefaults.value(HighlightSyntaxDefaultsKey, true).toBool());

    VLTextView *view = textView();
    VLTextStorage *storage = textStorage().get();
    // Groups the style changes into one storage edit. Each beginEditing() needs its endEditing(),
    // so no early return belongs between the two.
    storage->beginEditing();
    view->textContainer()->setLineFragmentPadding(kLineFragmentPadding);
    view->setBackgroundColor(Qt::white);
    view->setEditable(true);
    view->setParagraphSpacingBefore(kParagraphSpacingBefore);
    view->setParagraphSpacing(kParagraphSpacing);
    view->setWrapsLines(m_scopeDefaults.value(VLTextViewLineWrapsUserDefaultsKey, true).toBool());
    // Tab width comes from the application's user defaults, not from the scope's settings. Zero,
    // as for an unset key, or a negative number keeps the view's own width; without the test, the
    // unsigned cast would turn -1 into a huge value.
    const int tabWidth = PLUserDefaults::standardUserDefaults().integerForKey(VLTextViewTabWidthUserDefaultsKey);
    if (tabWidth > 0)
        view->setTabWidth(qulonglong(tabWidth));
    storage->endEditing();
    m_searchResults->followPaneResults();
    // The vertical scroller marks the changes where they lie in the whole text.
    if (VLScroller *vertical = scrollView() ? scrollView()->verticalScroller() : nullptr) {
        auto *slot = new TSTextScrollerSlot;
        // The cast is made at run time because it is the concrete pane class that may implement
        // the slot's delegate. For a pane that does not, the slot gets a null delegate.
        slot->setDelegate(dynamic_cast<TSTextScrollerSlotDelegate *>(this));
        vertical->setSlot(slot);
    }
}

void TSTextViewController::removeObservations()
{
    // Reverses followPaneResults() from viewDidLoad().
    m_searchResults->removeObservations();
    // The view may never have been loaded, hence the test. Clearing the delegate stops the view
    // from calling into a controller that is being taken down.
    if (textView())
        textView()->setDelegate(nullptr);
    // Resets the member directly instead of calling setTheme(), so nothing is redrawn. From here
    // on theme() answers the default theme.
    m_theme.reset();
    VLTextViewController::removeObservations();
}

// View options -----------------------------------------------------------------

bool TSTextViewController::isLayoutEnabled() const
{
    return tsLayoutManager() && tsLayoutManager()->isLayoutEnabled();
}

void TSTextViewController::setLayoutEnabled(bool enabled)
{
    if (TSTextLayoutManager *layoutManager = tsLayoutManager())
        layoutManager->setLayoutEnabled(enabled);
}

void TSTextViewController::invalidateTextLayout()
{
    if (TSTextLayoutManager *layoutManager = tsLayoutManager()) {
        // The range runs from 0 to the storage's length, so the whole text is laid out afresh;
        // update() then queues the repaint.
        layoutManager->invalidateLayoutForCharacterRange({0, textStorage()->length()});
        textView()->update();
    }
}

// Theme ------------------------------------------------------------------------

std::shared_ptr<const TSTextScopeTheme> TSTextViewController::theme() const
{
    // Callers dereference the result without a test, so the default theme stands in when none is
    // set.
    return m_theme ? m_theme : TSTextScopeTheme::defaultTheme();
}

void TSTextViewController::setTheme(std::shared_ptr<const TSTextScopeTheme> theme)
{
    // Compares the objects, not their contents: an equal copy is applied again, while a theme
    // changed in place and set once more is ignored.
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    if (m_theme && isViewLoaded())
        updateThemeDisplay();
}

void TSTextViewController::updateThemeDisplay()
{
    VLTextView *view = textView();
    if (!view)
        return;
    static const TSTextViewTheme absent;
    // A theme without a text view part falls back to default-constructed colours. When a theme is
    // set, m_theme is what keeps this reference valid, so nothing below may replace it.
    const TSTextViewTheme &colors = theme()->textViewTheme ? *theme()->textViewTheme : absent;
    textStorage()->beginEditing();
    view->setBackgroundColor(colors.backgroundColor);
    // Changes a copy and sets it back, so the other typing attributes survive and newly typed text
    // takes the theme's colour.
    VLTextAttributes typing = view->typingAttributes();
    typing.insert(VLForegroundColorAttributeName, colors.textColor);
    view->setTypingAttributes(typing);
    view->layoutManager()->setPlainTextColor(colors.textColor);
    QPalette palette = view->palette();
    // The palette's Text role carries the insertion point's colour here, or the text colour if the
    // theme gives none. The colour of plain text itself went to the layout manager above.
    palette.setColor(QPalette::Text,
                     colors.insertionPointColor.isValid() ? colors.insertionPointColor : colors.textColor);
    // Without a valid selection colour, the highlight already in the view's palette stays.
    if (colors.selectionColor.isValid())
        palette.setColor(QPalette::Highlight, colors.selectionColor);
    palette.setColor(QPalette::HighlightedText, colors.textColor);
    view->setPalette(palette);
    // applySyntaxColours() runs only when highlighting is on. If it is off, or the call returns
    // false, the syntax attributes are removed so that colours applied earlier do not linger in
    // the text.
    if (!m_appearance->shouldHighlightSyntax() || !m_appearance->applySyntaxColours())
        ensureTextStorageIsCleanFromHighlightingAttributes();
    textStorage()->endEditing();
    if (scrollView())
        scrollView()->setBackgroundColor(colors.backgroundColor);
    view->update();
    // Every pane's gutter, the single-file viewer's too, takes the theme's colours.
    if (auto *gutter = qobject_cast<TSTextLineNumbersView *>(lineNumbersView())) {
        // A theme without a gutter part leaves the gutter's present colours in place, though the
        // gutter is still repainted.
        if (theme()->lineNumbersViewTheme)
            gutter->applyTheme(*theme()->lineNumbersViewTheme);
        gutter->update();
    }
    m_appearance->updateScrollersWithTheme(*theme());
}

// Abstract ---------------------------------------------------------------------

TSTextLayoutMarkerRangeSelector TSTextViewController::layoutMarkerRangeSelector() const
{
    throw subclassShouldImplement("layoutMarkerRangeSelector");
}

TSTextLayoutMarkerRangeSelector TSTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    throw subclassShouldImplement("layoutMarkerLineNumberRangeSelector");
}

// The layout manager's and the gutter's marker queries both end here, so a single override gives
// text and gutter the same markers.
QList<TSTextLayoutMarker::Pointer> TSTextViewController::textLayoutMarkersOfType(TSTextLayoutMarkerType, VLRange)
{
    throw subclassShouldImplement("textLayoutMarkersOfType:forCharacterRange:");
}

void TSTextViewController::scrollTextViewToPoint(QPointF)
{
    throw subclassShouldImplement("scrollTextViewToPoint:");
}

// Geometry ---------------------------------------------------------------------

QRectF TSTextViewController::lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                  bool withoutAdditionalLayout)
{
    if (!marker || !m_textLayoutController)
        return {};
    // The selector is a pointer to a member function of the marker. Calling it through the marker
    // yields the range on the side this pane shows, so panes for different sides get different
    // ranges from the same marker.
    return m_textLayoutController->lineFragmentRectUnionForRange((*marker.*layoutMarkerRangeSelector())(), marker,
                                                                 withoutAdditionalLayout);
}

// Decides the gutter's borders: a line is drawn only where the marker's pair directly touches
// another pair that is not an equality. Take four pairs, where 0 and 3 are equalities and 1 and 2
// are not. An eligible marker of pair 1 gets no top border, since pair 0 is an equality, but does
// get a bottom one, since pair 2 is not.
bool TSTextViewController::_shouldDrawBorder(unsigned edge, const TSTextLayoutMarker &marker) const
{
    // Expects exactly one edge; a value combining top and bottom matches neither and gives no
    // border.
    if (edge != TSTextLayoutMarkerEdgeTop && edge != TSTextLayoutMarkerEdgeBottom)
        return false;
    if (marker.range().length == 0 || marker.type() == TSTextLayoutMarkerTypeEquality
        || TSTextLayoutMarkerIsChange(marker))
        return false;
    if (!m_layoutMarkerController)
        return false;
    const TSTextLayoutMarkerPairList &pairs = m_layoutMarkerController->layoutMarkerPairs();
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    const qsizetype index = pair ? pairs.indexOf(pair) : -1;
    // Covers a marker without a pair and a pair missing from the list. Were -1 let through, the
    // bottom neighbour would wrongly come out as pair 0.
    if (index < 0)
        return false;
    const qsizetype neighbour = edge == TSTextLayoutMarkerEdgeTop ? index - 1 : index + 1;
    // The first pair has nothing above it and the last nothing below, so those outer edges stay
    // without a border.
    if (neighbour < 0 || neighbour >= pairs.size())
        return false;
    return pairs.at(neighbour)->type() != TSTextLayoutMarkerTypeEquality;
}

// TSTextLayoutManagerDatasource --------------------------------------------------

QList<TSTextLayoutMarker::Pointer>
TSTextViewController::layoutManagerTextLayoutMarkersOfType(TSTextLayoutManager *, TSTextLayoutMarkerType type,
                                                           VLRange range)
{
    return textLayoutMarkersOfType(type, range);
}

std::span<const QRectF> TSTextViewController::layoutManagerCharacterRectsForEdit(TSTextLayoutManager *,
                                                                                 const VLTextEdit &edit,
                                                                                 bool adjustToFitLineFragment,
                                                                                 VLRange within)
{
    if (!m_textLayoutController)
        return {};
    // A span does not own its rectangles, so the layout manager has to use them while the storage
    // behind them is unchanged.
    return m_textLayoutController->characterRectArrayForEdit(edit, adjustToFitLineFragment, within);
}

// TSTextLayoutManagerDelegate ----------------------------------------------------

VLTextView *TSTextViewController::textViewForLayoutManager(TSTextLayoutManager *)
{
    return textView();
}

VLCharacterIndexSet TSTextViewController::foldedCharactersForLayoutManager(TSTextLayoutManager *)
{
    // The gutter's collapsed lines come from the same folding object, which keeps text and gutter
    // in step.
    return m_folding->foldedCharacters();
}

QRectF
TSTextViewController::layoutManagerLineFragmentUnionRectForLayoutMarker(TSTextLayoutManager *,
                                                                        const TSTextLayoutMarker::Pointer &marker)
{
    return lineFragmentRectUnionForLayoutMarker(marker);
}

QRectF TSTextViewController::layoutManagerLineFragmentUnionRectForRange(TSTextLayoutManager *, VLRange range,
                                                                        const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker || !m_textLayoutController)
        return {};
    // Here the caller chooses the range, unlike lineFragmentRectUnionForLayoutMarker(), which
    // takes it from the marker.
    return m_textLayoutController->lineFragmentRectUnionForRange(range, marker);
}

QColor TSTextViewController::layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *,
                                                                                  const TSTextLayoutMarker &marker)
{
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    // Selection belongs to the pair, so a marker without one is coloured as unselected.
    return TSTextPaneMarkerColours::lineRangeBackgroundColorForLayoutMarker(
        marker, m_markerColours->textViewGroup(), pair && m_changeSelection->isLayoutMarkerPairSelected(*pair));
}

QColor TSTextViewController::layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *,
                                                                     const TSTextLayoutMarker &marker)
{
    return m_markerColours->borderColorForLayoutMarker(marker, m_markerColours->textViewGroup());
}

bool TSTextViewController::layoutManagerShouldDrawBorder(TSTextLayoutManager *, unsigned,
                                                         const TSTextLayoutMarker::Pointer &)
{
    // The text draws borders on every edge it asks about; the neighbour rule in
    // _shouldDrawBorder() applies to the gutter.
    return true;
}

QColor TSTextViewController::layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *, const VLTextEdit &edit)
{
    return m_markerColours->characterBackgroundColorForEdit(edit);
}

QColor TSTextViewController::layoutManagerInsertionPointColor(TSTextLayoutManager *, const TSTextLayoutMarker &)
{
    return m_markerColours->insertionPointColor();
}

double TSTextViewController::layoutManagerWidthForControlCharacterAtIndex(TSTextLayoutManager *layoutManager,
                                                                          VLInteger index)
{
    // Passes on the manager that asks, by reference, so it must not be null.
    return m_invisibles->widthForControlCharacterAtIndex(*layoutManager, index);
}

void TSTextViewController::layoutManagerDidCompleteLayout(TSTextLayoutManager *)
{
    // Directly connected slots run inside the layout manager's own call, before it carries on.
    emit textDidLayout();
}

// Line numbers -----------------------------------------------------------------

VLCharacterIndexSet TSTextViewController::collapsedLinesForLineNumbersView(TSTextLineNumbersView *)
{
    return m_folding->collapsedLines();
}

QList<TSTextLayoutMarker::Pointer>
TSTextViewController::lineNumbersViewTextLayoutMarkersOfType(TSTextLineNumbersView *, TSTextLayoutMarkerType type,
                                                             VLRange range)
{
    return textLayoutMarkersOfType(type, range);
}

TSTextLayoutMarkerPair::Pointer
TSTextViewController::selectedLayoutMarkerPairForLineNumbersView(TSTextLineNumbersView *)
{
    return m_changeSelection->selectedLayoutMarkerPair();
}

QRectF
TSTextViewController::lineNumbersViewLineFragmentUnionRectForLayoutMarker(TSTextLineNumbersView *,
                                                                          const TSTextLayoutMarker::Pointer &marker)
{
    return lineFragmentRectUnionForLayoutMarker(marker);
}

QColor TSTextViewController::lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *,
                                                                           const TSTextLayoutMarker &marker)
{
    // Uses the same colour function as the text, but with the gutter's theme group and its own
    // selection test, so a marker can look selected in one and not in the other.
    return TSTextPaneMarkerColours::lineRangeBackgroundColorForLayoutMarker(
        marker, m_markerColours->lineNumbersGroup(),
        m_changeSelection->isLayoutMarkerSelectedInLineNumbersView(marker));
}

QColor TSTextViewController::lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *,
                                                                       const TSTextLayoutMarker &marker)
{
    return m_markerColours->borderColorForLayoutMarker(marker, m_markerColours->lineNumbersGroup());
}

QColor TSTextViewController::lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *,
                                                                       const TSTextLayoutMarker &marker)
{
    return m_markerColours->lineNumbersMarkerColorForLayoutMarker(marker);
}

QString TSTextViewController::lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *,
                                                                            const TSTextLayoutMarker &marker)
{
    return TSTextPaneMarkerColours::markerCharacterForLayoutMarker(marker);
}

bool TSTextViewController::lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *, unsigned edge,
                                                           const TSTextLayoutMarker &marker)
{
    return _shouldDrawBorder(edge, marker);
}

QColor TSTextViewController::lineNumbersViewHighlightStrokeColorForSelectedLayoutMarker(TSTextLineNumbersView *)
{
    // Read from the current theme on each call, as is the edge below, so no copy here can go stale
    // after a theme change.
    return gutterOrEmpty(theme()->lineNumbersViewTheme).selectedLayoutMarkerHighlightStrokeColor;
}

unsigned TSTextViewController::lineNumbersViewHighlightStokeEdgeForSelectedLayoutMarker(TSTextLineNumbersView *)
{
    return gutterOrEmpty(theme()->lineNumbersViewTheme).selectedLayoutMarkerHighlightStrokeEdge;
}

// TSTextViewDelegate -----------------------------------------------------------

void TSTextViewController::setScopeDefaultsValue(const QString &key, const QVariant &value)
{
    // Stored before the signal, so slots that read scopeDefaults() already see the new value. The
    // signal is sent even if the value is unchanged, and the pane's own display is not touched
    // here.
    m_scopeDefaults.insert(key, value);
    emit scopeDefaultsValueChanged(key, value);
}

void TSTextViewController::textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *, VLInteger index)
{
    m_folding->unfoldLinesContainingCharacterAtIndex(index);
}

bool TSTextViewController::textViewIsEditable(TSTextView *)
{
    // viewDidLoad() marks the kit's view editable in any case; this answer depends instead on
    // whether the pane has an editing delegate.
    return textEditingDelegate() != nullptr;
}

void TSTextViewController::textViewDidBecomeFirstResponder(TSTextView *)
{
    // The gutter is repainted both when focus arrives and when it leaves; a pane may have none,
    // hence the test.
    if (lineNumbersView())
        lineNumbersView()->update();
}

void TSTextViewController::textViewDidResignFirstResponder(TSTextView *)
{
    if (lineNumbersView())
        lineNumbersView()->update();
}

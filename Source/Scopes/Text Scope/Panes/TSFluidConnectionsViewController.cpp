/*
 * Feeds the connections view between two panes with changes, rectangles and colours, and lays a
 * dimming overlay over it for search results. The view calls back into this object as data source
 * and delegate, and the answers come from the pane, layout and marker controllers set from
 * outside. Those are held by guarded pointers, so an answer falls back to an empty value when its
 * controller is unset or gone. A theme set before the view is loaded is kept and applied in
 * viewDidLoad().
 */
#include "TSFluidConnectionsViewController.h"

#include "TSTextSearchResultsView.h"

#include "TSFluidConnectionsView.h"
#include "TSText2UpLayoutController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextPaneMarkerColours.h"

#include <QVBoxLayout>

#include <algorithm>

TSFluidConnectionsViewController::~TSFluidConnectionsViewController()
{
    // The view is detached so that it cannot call a destroyed controller. Testing isViewLoaded()
    // first avoids asking for a view that was never loaded. The explicit this-> is needed because
    // the new local variable hides the method of the same name.
    if (auto *view = isViewLoaded() ? qobject_cast<TSFluidConnectionsView *>(this->view()) : nullptr) {
        view->setDatasource(nullptr);
        view->setDelegate(nullptr);
    }
}

void TSFluidConnectionsViewController::loadView()
{
    setView(new TSFluidConnectionsView);
}

TSFluidConnectionsView *TSFluidConnectionsViewController::connectionsView()
{
    // Null if the view is of another class. Callers that may run before loading test
    // isViewLoaded() first.
    return qobject_cast<TSFluidConnectionsView *>(view());
}

void TSFluidConnectionsViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    TSFluidConnectionsView *view = connectionsView();
    // Both roles must be set before the strip can draw anything from the comparison.
    view->setDatasource(this);
    view->setDelegate(this);
    // Edge to edge over the strip, hidden until a pane shows search results.
    auto *layout = new QVBoxLayout(view);
    // The default margins of a layout would leave an undimmed frame around the overlay.
    layout->setContentsMargins(0, 0, 0, 0);
    m_searchResultsView = new QWidget(view);
    // Mouse events pass through the overlay to the connections view beneath it, also while results
    // are shown.
    m_searchResultsView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Dimmed as a pane without the current result is, so the strip does not glare between dimmed panes.
    m_searchResultsView->setAutoFillBackground(true);
    // A plain widget fills itself with its palette's Window colour when auto-fill is on, so
    // translucent black there dims the strip without any painting code. The palette is a copy and
    // takes effect when it is set back.
    QPalette dimmed = m_searchResultsView->palette();
    dimmed.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, TSTextSearchResultsView::OtherPaneDimmingAlpha));
    m_searchResultsView->setPalette(dimmed);
    m_searchResultsView->hide();
    layout->addWidget(m_searchResultsView);
    // Comes last because it needs the loaded view; it also picks up a theme that was set earlier.
    applyTheme();
}

void TSFluidConnectionsViewController::removeObservations()
{
    // Detaches the view while this controller still exists. The destructor does the same again,
    // which changes nothing if it was done here.
    if (auto *view = isViewLoaded() ? connectionsView() : nullptr) {
        view->setDatasource(nullptr);
        view->setDelegate(nullptr);
    }
    TSViewController::removeObservations();
}

void TSFluidConnectionsViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    // Not owned: the guarded pointer reads as null once the controller is destroyed. The same
    // holds for the layout and pane controllers below.
    m_layoutMarkerController = controller;
}

// The accessors convert guarded pointers, which needs the complete types.
TSTextLayoutMarkerController *TSFluidConnectionsViewController::layoutMarkerController() const
{
    return m_layoutMarkerController;
}

TSText2UpTextViewController *TSFluidConnectionsViewController::textViewControllerA() const
{
    return m_textViewControllerA;
}

TSText2UpTextViewController *TSFluidConnectionsViewController::textViewControllerB() const
{
    return m_textViewControllerB;
}

TSText2UpLayoutController *TSFluidConnectionsViewController::textLayoutController() const
{
    return m_textLayoutController;
}

void TSFluidConnectionsViewController::setTextLayoutController(TSText2UpLayoutController *controller)
{
    m_textLayoutController = controller;
}

void TSFluidConnectionsViewController::setTextViewControllerA(TSText2UpTextViewController *controller)
{
    m_textViewControllerA = controller;
}

void TSFluidConnectionsViewController::setTextViewControllerB(TSText2UpTextViewController *controller)
{
    m_textViewControllerB = controller;
}

TSText2UpTextViewController *
TSFluidConnectionsViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == QLatin1String("A") ? m_textViewControllerA.data() : m_textViewControllerB.data();
}

std::shared_ptr<const TSTextScopeTheme> TSFluidConnectionsViewController::theme() const
{
    // applyTheme() and the colour lookup use the result without a null test, so the fallback to
    // the default theme matters to both.
    return m_theme ? m_theme : TSTextScopeTheme::defaultTheme();
}

void TSFluidConnectionsViewController::setTheme(std::shared_ptr<const TSTextScopeTheme> theme)
{
    m_theme = std::move(theme);
    // Before loading, the theme is just stored; applying it would need a view that does not exist
    // yet.
    if (isViewLoaded())
        applyTheme();
}

// The line widths stay as they are: only the colours are themed.
void TSFluidConnectionsViewController::applyTheme()
{
    TSFluidConnectionsView *view = connectionsView();
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // A theme without a part for the connections view leaves the colours of the previous theme in
    // place.
    if (const auto &connections = colors->connectionsViewTheme) {
        view->setBackgroundColor(connections->backgroundColor);
        view->setBorderColor(connections->borderColor);
    }
    view->update();
}

void TSFluidConnectionsViewController::showSearchResultsOverlay()
{
    // The pointer is null before viewDidLoad() and again after the view tree has destroyed the
    // overlay, so either call is then without effect.
    if (m_searchResultsView)
        m_searchResultsView->show();
}

void TSFluidConnectionsViewController::hideSearchResultsOverlay()
{
    if (m_searchResultsView)
        m_searchResultsView->hide();
}

TSTextLayoutMarkerPairList
TSFluidConnectionsViewController::visibleInequalityLayoutMarkerPairsForConnectionsView(TSFluidConnectionsView *)
{
    // Without a layout controller the list is empty and there is nothing to connect.
    return m_textLayoutController
        ? m_textLayoutController->visibleLayoutMarkerPairsWithType(TSTextLayoutMarkerTypeChange, true)
        : TSTextLayoutMarkerPairList();
}

VLTextView *TSFluidConnectionsViewController::textViewAForConnectionsView(TSFluidConnectionsView *)
{
    return m_textViewControllerA ? m_textViewControllerA->textView() : nullptr;
}

VLTextView *TSFluidConnectionsViewController::textViewBForConnectionsView(TSFluidConnectionsView *)
{
    return m_textViewControllerB ? m_textViewControllerB->textView() : nullptr;
}

QRectF TSFluidConnectionsViewController::connectionsViewLineFragmentUnionRectForLayoutMarker(
    TSFluidConnectionsView *, const TSTextLayoutMarker::Pointer &marker)
{
    if (!m_textLayoutController || !marker)
        return {};
    // The layout controller decides which of the marker's ranges counts, as a pointer to a member
    // function. It is called on this marker here, so the rectangle follows the same text positions
    // as the rest of the layout. The outer parentheses are needed because a call binds tighter
    // than the member pointer operator.
    return m_textLayoutController->lineFragmentRectUnionForRange(
        (*marker.*m_textLayoutController->layoutMarkerRangeSelector())(), marker);
}

QColor
TSFluidConnectionsViewController::connectionsViewConnectionColorForLayoutMarkerPair(TSFluidConnectionsView *,
                                                                                    const TSTextLayoutMarkerPair &pair)
{
    TSTextLayoutMarker::Pointer marker = pair.markerA();
    // For a one-sided change the empty side has no colour of its own to show. If A's marker has
    // length 0 and B's has length 12, B's is used; a two-sided change keeps A's even when it is
    // empty.
    if (marker && !TSTextLayoutMarkerIsChange(*marker) && marker->range().length == 0)
        marker = pair.markerB();
    if (!marker)
        return {};
    // The pane must be the marker's own, so it is looked up again after the possible switch to B.
    const TSText2UpTextViewController *pane = textViewControllerWithComparisonIndex(marker->comparisonIndex());
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // An invalid colour is returned when that pane is missing or the theme has no line group
    // colours.
    if (!pane || !colors->lineNumbersLineGroupsTheme)
        return {};
    return pane->markerColours().borderColorForLayoutMarker(*marker, *colors->lineNumbersLineGroupsTheme);
}

bool TSFluidConnectionsViewController::connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(
    TSFluidConnectionsView *, const TSTextLayoutMarkerPair &pair)
{
    // A missing marker on A counts as one-sided. One-sided pairs are centred in a word-compared
    // region and nowhere else; two-sided ones depend on their neighbours below.
    const TSTextLayoutMarker::Pointer markerA = pair.markerA();
    const bool twoSided = markerA && TSTextLayoutMarkerIsChange(*markerA);
    if (pair.isInWordDiffRegion() && !twoSided)
        return true;
    if (!twoSided || !m_layoutMarkerController)
        return false;
    // The sentinel pairs at both ends keep every change between two neighbours.
    const TSTextLayoutMarkerPairList &pairs = m_layoutMarkerController->layoutMarkerPairs();
    // The pair arrives as a reference, so it is found by its address; a copy would not match. If
    // it is not found, the index equals the list's size and the next test returns false.
    const qsizetype index
        = std::ranges::find_if(pairs, [&pair](const auto &p) { return p.get() == &pair; }) - pairs.begin();
    if (index <= 0 || index + 1 >= pairs.size())
        return false;
    // One neighbour that is not an equality is enough. In equality, change, change, equality both
    // changes are centred; in equality, change, equality the change is not.
    return pairs.at(index - 1)->type() != TSTextLayoutMarkerTypeEquality
        || pairs.at(index + 1)->type() != TSTextLayoutMarkerTypeEquality;
}

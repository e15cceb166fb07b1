/*
 * Runs the search bar: it builds the widgets, keeps them in step with a text search controller and
 * passes the user's input to it. Buttons and keys change the controller, whose signals reach
 * searchStateDidChange(), which updates the widgets from a fresh summaryState(). The search state
 * lives in the controller and its four result lists, while the bar keeps its own mode. Widgets
 * exist only after loadView(), so methods that can run earlier test isViewLoaded() or call view()
 * first. setHidden() shows and hides the bar, with one animation at most under way and one
 * completion handler waiting.
 */
#include "TSTextSearchViewController.h"

#include "TSArrayController.h"
#include "TSFindPasteboard.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

constexpr int SearchBarAnimationMilliseconds = 250;
constexpr const char *SearchSourcePropertyName = "searchSource";

TSTextSearchResultsState searchBarResultsState(const TSArrayController *list)
{
    // A missing list counts as empty: 0 results and no selection.
    if (!list)
        return {};
    return {list->arrangedObjects().size(), list->selectionIndex()};
}

QPushButton *newSearchSummaryButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The field keeps the keyboard focus when a summary is clicked, so typing can go on.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TSTextSearchViewController::TSTextSearchViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSTextSearchViewController::~TSTextSearchViewController()
{
    // Done while this object is still whole; QObject's own destructor would cut the links only
    // after this class's members are gone.
    for (const QMetaObject::Connection &connection : std::as_const(m_controllerConnections))
        disconnect(connection);
}

TSTextSearchController *TSTextSearchViewController::textSearchController() const
{
    return m_textSearchController;
}

void TSTextSearchViewController::setTextSearchController(TSTextSearchController *controller)
{
    if (controller == m_textSearchController)
        return;
    m_textSearchController = controller;
    observeTextSearchController();
    searchStateDidChange();
}

void TSTextSearchViewController::setMode(qulonglong mode)
{
    m_mode = mode;
    searchStateDidChange();
}

void TSTextSearchViewController::observeTextSearchController()
{
    // Without this the previous controller would go on refreshing the bar. With a controller set
    // there are nine links: one for the source and two for each of the four lists.
    for (const QMetaObject::Connection &connection : std::as_const(m_controllerConnections))
        disconnect(connection);
    m_controllerConnections.clear();
    TSTextSearchController *controller = m_textSearchController;
    if (!controller)
        return;
    m_controllerConnections << connect(controller, &TSTextSearchController::searchSourceChanged, this,
                                       &TSTextSearchViewController::searchStateDidChange);
    for (TSArrayController *list : {controller->resultsControllerA(), controller->resultsControllerB(),
                                    controller->resultsControllerUnified(), controller->resultsControllerMerged()}) {
        m_controllerConnections << connect(list, &TSArrayController::arrangedObjectsChanged, this,
                                           &TSTextSearchViewController::searchStateDidChange);
        m_controllerConnections << connect(list, &TSArrayController::selectionIndexesChanged, this,
                                           &TSTextSearchViewController::searchStateDidChange);
    }
}

TSTextSearchSummaryState TSTextSearchViewController::summaryState() const
{
    TSTextSearchSummaryState state;
    state.barMode = m_mode;
    // Without a controller the defaults remain: source 0, search mode 0 and four empty lists.
    if (const TSTextSearchController *controller = m_textSearchController) {
        state.searchSource = controller->searchSource();
        state.searchMode = controller->searchMode();
        state.a = searchBarResultsState(controller->resultsControllerA());
        state.b = searchBarResultsState(controller->resultsControllerB());
        state.unified = searchBarResultsState(controller->resultsControllerUnified());
        state.merged = searchBarResultsState(controller->resultsControllerMerged());
    }
    return state;
}

QString TSTextSearchViewController::primarySummaryString() const
{
    return TSTextSearchPrimarySummary(summaryState());
}

QString TSTextSearchViewController::secondarySummaryString() const
{
    return TSTextSearchSecondarySummary(summaryState());
}

TSTextSearchSourceControls TSTextSearchViewController::visibleSourceControls() const
{
    const TSTextSearchSummaryState state = summaryState();
    return TSTextSearchVisibleSourceControls(state.barMode, state.searchSource, state.searchMode);
}

bool TSTextSearchViewController::navigationControlEnabled() const
{
    return TSTextSearchNavigationEnabled(summaryState());
}

void TSTextSearchViewController::loadView()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("TextSearchView"));
    bar->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(6);

    m_searchField = new TSTextSearchField(bar);
    m_searchField->setMinimumWidth(180);
    m_searchField->setMaximumWidth(320);
    layout->addWidget(m_searchField, 1);

    // Each source button carries the source it selects.
    const auto makeSourceControl = [this, bar, layout](std::initializer_list<std::pair<const char *, int>> segments) {
        auto *control = new QWidget(bar);
        auto *row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // A button group is exclusive by default: checking one source unchecks the others in this
        // control.
        auto *group = new QButtonGroup(control);
        for (const auto &[title, source] : segments) {
            auto *button = new QToolButton(control);
            button->setText(tr(title));
            button->setCheckable(true);
            button->setAutoRaise(false);
            button->setFocusPolicy(Qt::NoFocus);
            // updateSubviews() compares this number with the current source to find the button to
            // check.
            button->setProperty(SearchSourcePropertyName, source);
            group->addButton(button);
            row->addWidget(button);
            m_sourceButtons << button;
            // clicked comes from the user and not from setChecked(), so updating the checks does
            // not set the source again. The init capture copies the number, because a structured
            // binding cannot be captured plainly before C++20.
            connect(button, &QToolButton::clicked, this, [this, source = source] { sourceButtonClicked(source); });
        }
        layout->addWidget(control);
        return control;
    };
    m_normalSourceControl = makeSourceControl({{"A", 0}, {"B", 1}});
    // The order on screen is A, Merged, B, hence sources 0, 2, 1; searchLeft() and searchRight()
    // follow it.
    m_mergeSourceControl = makeSourceControl({{"A", 0}, {"Merged", 2}, {"B", 1}});
    m_unifiedSourceControl = makeSourceControl({{"Unified", 3}, {"Merged", 4}});

    m_previousButton = new QToolButton(bar);
    m_previousButton->setArrowType(Qt::LeftArrow);
    m_previousButton->setToolTip(tr("Previous"));
    m_previousButton->setFocusPolicy(Qt::NoFocus);
    m_nextButton = new QToolButton(bar);
    m_nextButton->setArrowType(Qt::RightArrow);
    m_nextButton->setToolTip(tr("Next"));
    m_nextButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_previousButton);
    layout->addWidget(m_nextButton);

    m_primarySummaryLabel = new QLabel(bar);
    layout->addWidget(m_primarySummaryLabel);
    m_secondarySummaryButton = newSearchSummaryButton(bar);
    layout->addWidget(m_secondarySummaryButton);
    m_tertiarySummaryButton = newSearchSummaryButton(bar);
    layout->addWidget(m_tertiarySummaryButton);
    layout->addStretch(1);

    auto *doneButton = new QPushButton(tr("Done"), bar);
    doneButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(doneButton);

    connect(m_previousButton, &QToolButton::clicked, this, &TSTextSearchViewController::selectPreviousSearchResult);
    connect(m_nextButton, &QToolButton::clicked, this, &TSTextSearchViewController::selectNextSearchResult);
    connect(m_secondarySummaryButton, &QPushButton::clicked, this,
            &TSTextSearchViewController::secondarySummaryButtonAction);
    connect(m_tertiarySummaryButton, &QPushButton::clicked, this,
            &TSTextSearchViewController::tertiarySummaryButtonAction);
    connect(doneButton, &QPushButton::clicked, this, &TSTextSearchViewController::endSearch);
    // textEdited reports typing and not setText(), so filling the field in prepareForAppearance()
    // starts no search by itself.
    connect(m_searchField, &TSTextSearchField::textEdited, this, [this] { searchFieldAction(false); });
    connect(m_searchField, &TSTextSearchField::fieldActionRequested, this, [this] { searchFieldAction(true); });
    connect(m_searchField, &TSTextSearchField::commandRequested, this,
            [this](const QByteArray &command) { performCommand(command); });

    m_opacityEffect = new QGraphicsOpacityEffect(bar);
    m_opacityEffect->setOpacity(1.0);
    // The effect is enabled just while an animation runs; at rest the bar is painted without the
    // detour through it.
    m_opacityEffect->setEnabled(false);
    bar->setGraphicsEffect(m_opacityEffect);
    setView(bar);
}

void TSTextSearchViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    // A bar is hidden until asked for, also when it was hidden before its view existed.
    view()->setFixedHeight(m_targetHidden ? 0 : textSearchPaneHeight);
    view()->setVisible(!m_targetHidden);
    // updateSubviews() did nothing while there was no view, so changes from that time are shown
    // now.
    searchStateDidChange();
}

void TSTextSearchViewController::searchStateDidChange()
{
    // Widgets come first, so a listener of summariesChanged finds them up to date. The signal goes
    // out without a view too.
    updateSubviews();
    emit summariesChanged();
}

void TSTextSearchViewController::updateSubviews()
{
    if (!isViewLoaded())
        return;
    // One snapshot serves all the widgets, so that they agree with each other.
    const TSTextSearchSummaryState state = summaryState();
    const TSTextSearchSourceControls shown
        = TSTextSearchVisibleSourceControls(state.barMode, state.searchSource, state.searchMode);
    // At most one control may show, so normal wins over merge and merge over unified.
    m_normalSourceControl->setVisible(shown.normal);
    m_mergeSourceControl->setVisible(shown.merge && !shown.normal);
    m_unifiedSourceControl->setVisible(shown.unified && !shown.normal && !shown.merge);
    // Qt refuses to uncheck the checked button of an exclusive group. When the source goes from 0
    // to 1, A keeps its check until the loop reaches B, whose check then clears it.
    for (const QPointer<QToolButton> &button : std::as_const(m_sourceButtons)) {
        if (button)
            button->setChecked(button->property(SearchSourcePropertyName).toULongLong() == state.searchSource);
    }
    const bool canStep = TSTextSearchNavigationEnabled(state);
    m_previousButton->setEnabled(canStep);
    m_nextButton->setEnabled(canStep);
    m_primarySummaryLabel->setText(TSTextSearchPrimarySummary(state));
    const QString secondary = TSTextSearchSecondarySummary(state);
    m_secondarySummaryButton->setText(secondary);
    m_secondarySummaryButton->setVisible(!secondary.isEmpty());
    const std::optional<QString> tertiary = TSTextSearchTertiarySummary(state);
    m_tertiarySummaryButton->setText(tertiary.value_or(QString()));
    m_tertiarySummaryButton->setVisible(tertiary && !tertiary->isEmpty());
}

bool TSTextSearchViewController::isShown() const
{
    // Reports the target: true from the start of a showing animation, false from the start of a
    // hiding one.
    return isViewLoaded() && !m_targetHidden;
}

void TSTextSearchViewController::setHidden(bool hidden, bool animated, std::function<void(bool)> completionHandler)
{
    // Without a view the request is not recorded, yet the handler hears of completion at once.
    if (!isViewLoaded()) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    QWidget *bar = view();
    // A change still under way is retargeted: it did not finish.
    if (m_animation) {
        // stop() before the end emits no finished signal, so the handler is told here. Emptying
        // the member before the call keeps a handler from running twice.
        m_animation->stop();
        delete m_animation.data();
        if (auto handler = std::exchange(m_pendingCompletionHandler, {}))
            handler(false);
    }
    m_targetHidden = hidden;
    const int targetHeight = hidden ? 0 : textSearchPaneHeight;
    const double targetOpacity = hidden ? 0.0 : 1.0;
    if (!animated) {
        bar->setFixedHeight(targetHeight);
        bar->setVisible(!hidden);
        m_opacityEffect->setOpacity(1.0);
        m_opacityEffect->setEnabled(false);
        if (completionHandler)
            completionHandler(true);
        return;
    }
    if (!hidden && bar->isHidden()) {
        bar->setFixedHeight(0);
        m_opacityEffect->setOpacity(0.0);
        bar->setVisible(true);
    }
    // Taken from the bar as it is, so a change interrupted halfway continues from its present
    // height without a jump.
    const int startHeight = bar->height();
    const double startOpacity = m_opacityEffect->isEnabled() ? m_opacityEffect->opacity() : 1.0;
    m_opacityEffect->setEnabled(true);
    m_opacityEffect->setOpacity(startOpacity);
    // Kept in a member, not in the lambda, so that a later setHidden() can call it with false.
    m_pendingCompletionHandler = std::move(completionHandler);
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(SearchBarAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, bar,
            [this, bar, startHeight, startOpacity, targetHeight, targetOpacity](const QVariant &value) {
                const double progress = value.toDouble();
                // Linear between the two heights: from 20 to 0, progress 0.25 gives 15. The easing
                // curve has already shaped the progress.
                bar->setFixedHeight(int(std::lround(startHeight + (targetHeight - startHeight) * progress)));
                m_opacityEffect->setOpacity(startOpacity + (targetOpacity - startOpacity) * progress);
            });
    connect(animation, &QVariantAnimation::finished, this, [this, bar, hidden, targetHeight] {
        // Hiding waits until here, since an invisible bar could not be seen shrinking.
        bar->setFixedHeight(targetHeight);
        bar->setVisible(!hidden);
        m_opacityEffect->setOpacity(1.0);
        m_opacityEffect->setEnabled(false);
        // This runs inside the animation's own signal, so the animation must not be deleted
        // directly. The member is cleared before the handler runs, so a handler may start another
        // animation.
        m_animation->deleteLater();
        m_animation = nullptr;
        if (auto handler = std::exchange(m_pendingCompletionHandler, {}))
            handler(true);
    });
    m_animation = animation;
    animation->start();
}

void TSTextSearchViewController::makeSearchFieldFirstResponderSelectingText(bool selectText)
{
    if (!isViewLoaded())
        return;
    m_searchField->setFocus(Qt::OtherFocusReason);
    // Focus can be withheld, as in an inactive window; the selection is then left alone.
    if (selectText && m_searchField->hasFocus())
        m_searchField->selectAll();
}

void TSTextSearchViewController::prepareForAppearance()
{
    // Called for its effect: loading the view creates m_searchField, which is used below.
    view();
    const QString findString = stringFromFindPasteboard();
    // A null string clears the field and starts no search. An empty but non-null string does start
    // one below.
    m_searchField->setText(findString.isNull() ? QString(QLatin1String("")) : findString);
    updateSubviews();
    makeSearchFieldFirstResponderSelectingText(false);
    if (!findString.isNull())
        searchFieldAction(false);
    setWindowKeyViewLoopNeedsRecalculation();
}

void TSTextSearchViewController::searchFieldAction(bool isFieldAction)
{
    if (!m_textSearchController || !isViewLoaded())
        return;
    // Asks for the results to be shown when the search completes, and tells typing (false) from
    // Return (true).
    m_textSearchController->performSearchWithString(
        m_searchField->text(),
        {{TSTextSearchControllerShowSearchResultsOnCompletionKey, true}, {TSTextSearchFieldActionKey, isFieldAction}});
}

void TSTextSearchViewController::selectNextSearchResult()
{
    if (m_textSearchController)
        m_textSearchController->selectNext();
}

void TSTextSearchViewController::selectPreviousSearchResult()
{
    if (m_textSearchController)
        m_textSearchController->selectPrevious();
}

void TSTextSearchViewController::setSearchSource(qulonglong source)
{
    // No refresh here: it follows from the controller's searchSourceChanged signal.
    if (m_textSearchController)
        m_textSearchController->setSearchSource(source);
}

void TSTextSearchViewController::sourceButtonClicked(int source)
{
    setSearchSource(source >= 1 && source <= 4 ? qulonglong(source) : 0);
    // The click has already moved the check by itself; this puts it back on the controller's
    // source if the change did not happen.
    updateSubviews();
}

void TSTextSearchViewController::searchA()
{
    // A key command can arrive while the control that holds its button is hidden; then it beeps
    // and the source stays.
    const TSTextSearchSourceControls shown = visibleSourceControls();
    if (shown.normal || shown.merge)
        setSearchSource(0);
    else
        beep();
}

void TSTextSearchViewController::searchB()
{
    const TSTextSearchSourceControls shown = visibleSourceControls();
    if (shown.normal || shown.merge)
        setSearchSource(1);
    else
        beep();
}

void TSTextSearchViewController::searchMerged()
{
    const TSTextSearchSourceControls shown = visibleSourceControls();
    // Merged is source 2 beside A and B but source 4 beside Unified.
    if (shown.merge)
        setSearchSource(2);
    else if (shown.unified)
        setSearchSource(4);
    else
        beep();
}

void TSTextSearchViewController::searchUnified()
{
    if (visibleSourceControls().unified)
        setSearchSource(3);
    else
        beep();
}

// In a merge the step runs along A, Merged, B: from B (1) to Merged (2), from Merged to A (0).
void TSTextSearchViewController::searchLeft()
{
    const TSTextSearchSourceControls shown = visibleSourceControls();
    const qulonglong source = summaryState().searchSource;
    if (shown.normal)
        setSearchSource(0);
    else if (shown.unified)
        setSearchSource(3);
    else if (shown.merge)
        setSearchSource(source == 2 ? 0 : 2);
    else
        beep();
}

// Mirrors searchLeft(): in a merge A (0) leads to Merged (2) and Merged to B (1). In a control of
// two buttons the right one is chosen whatever the source was.
void TSTextSearchViewController::searchRight()
{
    const TSTextSearchSourceControls shown = visibleSourceControls();
    const qulonglong source = summaryState().searchSource;
    if (shown.normal)
        setSearchSource(1);
    else if (shown.unified)
        setSearchSource(4);
    else if (shown.merge)
        setSearchSource(source == 2 ? 1 : 2);
    else
        beep();
}

void TSTextSearchViewController::secondarySummaryButtonAction()
{
    const TSTextSearchSummaryState state = summaryState();
    // The target has to be the text the button names, and that name comes from
    // TSTextSearchSourceNamedBeside().
    if (state.searchMode == 3) {
        if (state.searchSource == 0)
            setSearchSource(2);
        else if (state.searchSource == 1 || state.searchSource == 2)
            setSearchSource(0);
    } else if (state.searchMode == 2) {
        if (state.searchSource == 0)
            setSearchSource(1);
        else if (state.searchSource == 1)
            setSearchSource(0);
    }
}

void TSTextSearchViewController::tertiarySummaryButtonAction()
{
    // Same pairs as TSTextSearchTertiarySummary(): from A to B, from B to Merged, from Merged to
    // B. The search mode needs no test, as the button is hidden when there is no third text.
    switch (summaryState().searchSource) {
    case 0:
        setSearchSource(1);
        break;
    case 1:
        setSearchSource(2);
        break;
    case 2:
        setSearchSource(1);
        break;
    default:
        break;
    }
}

void TSTextSearchViewController::endSearch()
{
    // Only asks: the bar neither hides itself nor clears the search here.
    emit endSearchRequested();
}

bool TSTextSearchViewController::performCommand(const QByteArray &command)
{
    // The keys are the names TSTextSearchFieldCommandForKey() returns; a name added there needs an
    // entry here. The table is built once, on first use.
    static const QHash<QByteArray, void (TSTextSearchViewController::*)()> commands = {
        {"searchA", &TSTextSearchViewController::searchA},
        {"searchB", &TSTextSearchViewController::searchB},
        {"searchMerged", &TSTextSearchViewController::searchMerged},
        {"searchUnified", &TSTextSearchViewController::searchUnified},
        {"searchUp", &TSTextSearchViewController::selectPreviousSearchResult},
        {"searchDown", &TSTextSearchViewController::selectNextSearchResult},
        {"searchLeft", &TSTextSearchViewController::searchLeft},
        {"searchRight", &TSTextSearchViewController::searchRight},
        {"endSearch", &TSTextSearchViewController::endSearch},
    };
    const auto found = commands.constFind(command);
    if (found == commands.constEnd())
        return false;
    (this->*found.value())();
    // True means a known command, even if it could only beep.
    return true;
}

void TSTextSearchViewController::removeObservations()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_controllerConnections))
        disconnect(connection);
    m_controllerConnections.clear();
    TSViewController::removeObservations();
}

void TSTextSearchViewController::beep()
{
    QApplication::beep();
}

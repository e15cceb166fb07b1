/*
 * Shows where the user stands in a list of text changes, as "Change 2 of 5" or "Conflict 1 of 3"
 * with a badge, beside a previous/next button pair. The list and its selection live in the change
 * selection controller, whose signals lead to a new summary and newly set up buttons; the data
 * controller adds the unresolved conflict count. Stepping runs the other way: a button or overflow
 * menu item ends in sendNavigation, which sends a named action and leaves the selection to whoever
 * handles it. Controllers may be set before the view is loaded, since viewDidLoad fills the
 * widgets from the state held by then.
 */
#include "TSTextToolbarChangeStepperViewController.h"

#include "QKAppearance.h"
#include "TSArrayController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarViewController.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QWidget>

#include <stdexcept>

namespace {

// The wide gap separates the summary from the buttons; the narrow one below keeps the badge close
// to its text.
constexpr int StepperSpacing = 12;
constexpr int StepperSummarySpacing = 4;
constexpr int StepperSummaryPointSize = 11;

// Starts from a copy of the application's font, so the family follows the desktop while the size
// stays at 11 points.
QFont stepperSummaryFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSize(StepperSummaryPointSize);
    // Digits of one width, so the summary does not jitter while stepping.
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return font;
}

} // namespace

TSTextToolbarChangeStepperViewController::TSTextToolbarChangeStepperViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSTextToolbarChangeStepperViewController::~TSTextToolbarChangeStepperViewController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_changeSelectionConnections))
        disconnect(connection);
}

// Makes only the empty row. The fixed size policy keeps the strip at its content's size, so it
// does not stretch when the toolbar has room to spare.
void TSTextToolbarChangeStepperViewController::loadView()
{
    auto *stack = new QWidget;
    auto *row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(StepperSpacing);
    row->setAlignment(Qt::AlignVCenter);
    stack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setView(stack);
}

void TSTextToolbarChangeStepperViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    // The cast is unchecked and holds because loadView gave the view a QHBoxLayout; change the two
    // together.
    auto *row = static_cast<QHBoxLayout *>(view()->layout());
    // The summary has a row of its own inside the outer one, so that the badge can be appended
    // later and still land between the text and the buttons.
    m_imageAndTextFieldContainer = new QHBoxLayout;
    m_imageAndTextFieldContainer->setSpacing(StepperSummarySpacing);
    m_imageAndTextFieldContainer->setAlignment(Qt::AlignVCenter);
    m_changeSelectionSummaryTextField = new QLabel(QString(), view());
    m_changeSelectionSummaryTextField->setAlignment(Qt::AlignCenter);
    m_changeSelectionSummaryTextField->setFont(stepperSummaryFont());
    m_changeSelectionSummaryTextField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // A widget with a palette of its own hears of no change of the application's.
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            [this] { updateTextFieldContentsForActive(windowRendersActive()); });
    // The stepper is made before it joins its window (a layout switch makes a
    // new one): until it shows there, it cannot know whether that window is
    // active. Nor is it among the controllers its window controller tells of
    // the window's activation (a toolbar item's controller, not a child): it
    // hears of it through its view, which the window's (de)activation reaches.
    view()->installEventFilter(this);
    m_imageAndTextFieldContainer->addWidget(m_changeSelectionSummaryTextField);
    row->addLayout(m_imageAndTextFieldContainer);

    m_changeSelectionSegmentedControl = new TSToolbarSegmentedControl(view());
    m_changeSelectionSegmentedControl->setControlType(TSToolbarSegmentedControl::Momentary);
    // Previous must be added before next: later code finds the segments by these same indexes,
    // both to relabel them and to tell which one was pressed.
    for (int index : {PreviousSegmentIndex, NextSegmentIndex}) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        configureSegment(segment, index == PreviousSegmentIndex, m_allowsConflictMode);
        // Segment and control share one target and action, so the handler has to accept either of
        // them as its sender.
        segment->setTarget(this);
        segment->setAction("changeNavigationSegmentedControlAction");
        m_changeSelectionSegmentedControl->addSegment(segment);
    }
    m_changeSelectionSegmentedControl->setTarget(this);
    m_changeSelectionSegmentedControl->setAction("changeNavigationSegmentedControlAction");
    row->addWidget(m_changeSelectionSegmentedControl);
    refreshSelectionSummaryText();
    // A controller set before the view existed could not touch the buttons, so their visibility
    // and labels are brought up to date here.
    updateChangeSelectionSegmentedControl();
}

QLabel *TSTextToolbarChangeStepperViewController::conflictImageView() const
{
    return m_conflictImageView;
}

QLabel *TSTextToolbarChangeStepperViewController::summaryTextField() const
{
    return m_changeSelectionSummaryTextField;
}

TSToolbarSegmentedControl *TSTextToolbarChangeStepperViewController::changeSelectionSegmentedControl() const
{
    return m_changeSelectionSegmentedControl;
}

TSArrayController *TSTextToolbarChangeStepperViewController::changeSelectionController() const
{
    return m_changeSelectionController;
}

// Takes any QObject and looks for the conflict count by name at run time. One without that
// property, or null, is still stored, but then nothing is connected and the old connection is
// gone.
void TSTextToolbarChangeStepperViewController::setDataController(QObject *dataController)
{
    disconnect(m_conflictCountConnection);
    m_dataController = dataController;
    const int index = dataController ? dataController->metaObject()->indexOfProperty("unresolvedConflictCount") : -1;
    if (index < 0)
        return;
    const QMetaProperty count = dataController->metaObject()->property(index);
    // Looked up by its signature as a string, so the method must stay known to the meta-object
    // system, and renaming it means changing this string too; the compiler will not notice a
    // mismatch.
    const QMetaMethod refresh = metaObject()->method(metaObject()->indexOfMethod("refreshSelectionSummaryText()"));
    m_conflictCountConnection = connect(dataController, count.notifySignal(), this, refresh);
}

// Replaces the observed list. The old connections go before the new ones are made, so a controller
// no longer in use cannot refresh the summary. Null is allowed and leaves an empty list, which
// hides the buttons.
void TSTextToolbarChangeStepperViewController::setChangeSelectionController(TSArrayController *controller)
{
    // Setting the same controller again does nothing, which also keeps its signals from being
    // connected twice.
    if (controller == m_changeSelectionController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_changeSelectionConnections))
        disconnect(connection);
    m_changeSelectionConnections.clear();
    m_changeSelectionController = controller;
    if (controller) {
        // A new selection changes only the summary. A new list can also show or hide the buttons
        // and turn conflict mode on or off, so it goes to the wider update, which refreshes the
        // summary as well.
        m_changeSelectionConnections
            << connect(controller, &TSArrayController::selectionIndexesChanged, this,
                       &TSTextToolbarChangeStepperViewController::refreshSelectionSummaryText)
            << connect(controller, &TSArrayController::arrangedObjectsChanged, this,
                       &TSTextToolbarChangeStepperViewController::updateChangeSelectionSegmentedControl);
    }
    // Both handlers run once at once, as for an observation with the initial value.
    refreshSelectionSummaryText();
    updateChangeSelectionSegmentedControl();
}

// An object that holds no pair becomes a null entry and is not dropped: positions here must match
// the controller's selection index. Callers therefore test each entry for null.
QList<TSTextLayoutMarkerPair::Pointer> TSTextToolbarChangeStepperViewController::arrangedPairs() const
{
    QList<TSTextLayoutMarkerPair::Pointer> pairs;
    if (!m_changeSelectionController)
        return pairs;
    for (const QVariant &object : m_changeSelectionController->arrangedObjects())
        pairs << object.value<TSTextLayoutMarkerPair::Pointer>();
    return pairs;
}

// No controller, no selection, an index past the end and a null pair all give nullopt, so a caller
// that has a value may dereference the pair without another test.
std::optional<TSTextLayoutMarkerPair::Pointer> TSTextToolbarChangeStepperViewController::selectedPair() const
{
    if (!m_changeSelectionController)
        return std::nullopt;
    const qsizetype index = m_changeSelectionController->selectionIndex();
    const QVariantList &objects = m_changeSelectionController->arrangedObjects();
    if (index < 0 || index >= objects.size())
        return std::nullopt;
    TSTextLayoutMarkerPair::Pointer pair = objects.at(index).value<TSTextLayoutMarkerPair::Pointer>();
    return pair ? std::optional(pair) : std::nullopt;
}

// Asks whether a pair was ever in conflict, not whether it still is, so the buttons keep their
// conflict labels after the last conflict is resolved.
bool TSTextToolbarChangeStepperViewController::anyArrangedPairWasConflicted() const
{
    for (const TSTextLayoutMarkerPair::Pointer &pair : arrangedPairs()) {
        if (pair && pair->wasConflicted())
            return true;
    }
    return false;
}

bool TSTextToolbarChangeStepperViewController::conflictIsSelected() const
{
    const auto pair = selectedPair();
    return pair && (*pair)->wasConflicted();
}

// Resolved means that the pair began as a conflict and a merge choice has since been made; a plain
// change is never reported as resolved.
bool TSTextToolbarChangeStepperViewController::selectedConflictIsResolved() const
{
    const auto pair = selectedPair();
    return pair && (*pair)->wasConflicted() && (*pair)->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone;
}

// Conflicts are numbered among themselves, plain changes among all entries. With five changes of
// which indexes 1, 3 and 4 were conflicted, selecting index 3 gives "Conflict 2 of 3" and
// selecting index 2 gives "Change 3 of 5". An index of -1 in that list gives "Change 0 of 5".
QString
TSTextToolbarChangeStepperViewController::summaryTextForChanges(const QList<TSTextLayoutMarkerPair::Pointer> &changes,
                                                                qsizetype selectionIndex)
{
    const bool hasSelection = selectionIndex >= 0 && selectionIndex < changes.size() && changes.at(selectionIndex);
    if (hasSelection && changes.at(selectionIndex)->wasConflicted()) {
        // Resolved conflicts count as well: the count stays while the user resolves them.
        qsizetype position = 0;
        qsizetype conflicts = 0;
        for (qsizetype index = 0; index < changes.size(); ++index) {
            if (!changes.at(index) || !changes.at(index)->wasConflicted())
                continue;
            ++conflicts;
            // Taken after the increment, so the position counts from one. The loop runs on past
            // the selection because the total is needed too.
            if (index == selectionIndex)
                position = conflicts;
        }
        return tr("Conflict %1 of %2").arg(position).arg(conflicts);
    }
    if (changes.isEmpty())
        return tr("No Changes");
    return tr("Change %1 of %2").arg(selectionIndex + 1).arg(changes.size());
}

// The property being invalid is what marks a merge as pending; a count of zero is valid and leads
// to the ordinary text. In conflict mode a data controller that lacks the property also stays at
// "Comparing…".
void TSTextToolbarChangeStepperViewController::refreshSelectionSummaryText()
{
    // A merge not yet made has no changes listed, which is not "No Changes".
    if (m_allowsConflictMode && m_dataController && !m_dataController->property("unresolvedConflictCount").isValid()) {
        setChangeSelectionSummaryText(tr("Comparing…"));
        return;
    }
    // Without a controller the list of pairs is empty too, so the result is "No Changes" whatever
    // the index.
    const qsizetype index
        = m_changeSelectionController ? m_changeSelectionController->selectionIndex() : TSArrayController::NoSelection;
    setChangeSelectionSummaryText(summaryTextForChanges(arrangedPairs(), index));
}

void TSTextToolbarChangeStepperViewController::setChangeSelectionSummaryText(const QString &text)
{
    // Stored before the view is checked and whether or not the label changes:
    // updateTextFieldContentsForActive copies the text from here, also when only the window's
    // state or the appearance has changed.
    m_changeSelectionSummaryText = text;
    if (!isViewLoaded())
        return;
    // A resolved conflict keeps its text but changes its badge.
    if (m_changeSelectionSummaryTextField && m_changeSelectionSummaryTextField->text() != text)
        updateTextFieldContentsForActive(windowRendersActive());
    updateLayout();
}

// Counts as active while there is no label, or if the label is its own top-level widget, so the
// text is not dimmed before there is a window to judge by. Otherwise shouldRenderAsActive decides
// for the label's top-level widget.
bool TSTextToolbarChangeStepperViewController::windowRendersActive() const
{
    QWidget *window = m_changeSelectionSummaryTextField ? m_changeSelectionSummaryTextField->window() : nullptr;
    return !window || window == m_changeSelectionSummaryTextField || shouldRenderAsActive(window);
}

// Sets colour and text together, so one call is enough after a change of text, of window
// activation or of appearance.
void TSTextToolbarChangeStepperViewController::updateTextFieldContentsForActive(bool active)
{
    if (!m_changeSelectionSummaryTextField)
        return;
    // Taken from the application's palette, not the label's own, which keeps
    // the colour of the appearance it was first shown in. At two thirds of the
    // text colour the count reads at 4.5:1 on the toolbar in both appearances.
    QPalette palette = m_changeSelectionSummaryTextField->palette();
    // The Active group is read even for an inactive window; the alpha below does the dimming, so
    // the palette's own inactive colour does not dim it a second time.
    QColor secondary
        = QApplication::palette(m_changeSelectionSummaryTextField).color(QPalette::Active, QPalette::WindowText);
    secondary.setAlphaF(active ? 0.66 : 0.33);
    // Without a colour group this sets the active, inactive and disabled colours alike, so Qt
    // cannot switch to another one when the window loses focus.
    palette.setColor(QPalette::WindowText, secondary);
    m_changeSelectionSummaryTextField->setPalette(palette);
    m_changeSelectionSummaryTextField->setText(m_changeSelectionSummaryText);
}

// Runs when the list changes. It returns early before the view is loaded, without refreshing the
// summary, which is why setChangeSelectionController also refreshes it directly.
void TSTextToolbarChangeStepperViewController::updateChangeSelectionSegmentedControl()
{
    if (!m_changeSelectionSegmentedControl)
        return;
    m_changeSelectionSegmentedControl->setVisible(!arrangedPairs().isEmpty());
    // Conflict labels need both the permission and at least one pair that was conflicted; a list
    // of plain changes keeps the change labels even where conflicts are allowed.
    reconfigureSegmentedControlForConflictMode(m_allowsConflictMode && anyArrangedPairWasConflicted());
    // The total in the summary depends on the list, so it can be out of date even when the
    // selection has not moved.
    refreshSelectionSummaryText();
}

// Needs the segmented control to exist, which its caller checks; a missing segment is tolerated by
// configureSegment.
void TSTextToolbarChangeStepperViewController::reconfigureSegmentedControlForConflictMode(bool conflictMode)
{
    configureSegment(m_changeSelectionSegmentedControl->segmentAtIndex(PreviousSegmentIndex), true, conflictMode);
    configureSegment(m_changeSelectionSegmentedControl->segmentAtIndex(NextSegmentIndex), false, conflictMode);
}

// In conflict mode the button steps through conflicts and its alternate through all changes, so
// both sets of labels and images are given. sendNavigation picks the alternate when Alt is held.
void TSTextToolbarChangeStepperViewController::configureSegment(TSToolbarSegmentedControlSegment *segment,
                                                                bool previous, bool conflictMode)
{
    if (!segment)
        return;
    const QString changeLabel = previous ? tr("Previous Change") : tr("Next Change");
    const QString changeImage = previous ? QStringLiteral("BottomToolbar/Text/PreviousChange")
                                         : QStringLiteral("BottomToolbar/Text/NextChange");
    if (conflictMode) {
        segment->setLabel(previous ? tr("Previous Conflict") : tr("Next Conflict"));
        segment->setAlternateLabel(changeLabel);
        segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(
            previous ? QStringLiteral("BottomToolbar/Text/PreviousConflict")
                     : QStringLiteral("BottomToolbar/Text/NextConflict")));
        segment->setAlternateImage(TSToolbarViewController::toolbarImageWithName(changeImage));
    } else {
        segment->setLabel(changeLabel);
        // The alternates are cleared because the same segment may have been in conflict mode
        // before and would otherwise keep offering them.
        segment->setAlternateLabel(QString());
        segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(changeImage));
        segment->setAlternateImage(QIcon());
    }
    // Read back from the label, so it must come after both branches have set it.
    segment->setToolTip(segment->label());
    segment->setMinWidth(SegmentMinimumWidth);
}

// Draws a green tick for a resolved conflict and a yellow warning sign for an open one; the
// window's active state makes no difference to the picture.
QIcon TSTextToolbarChangeStepperViewController::conflictImageForActive(bool, bool resolved)
{
    const QString symbol
        = resolved ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    const QColor status = resolved ? QColor(52, 199, 89) : QColor(255, 204, 0);
    // A font sized in pixels reports a point size of -1, hence the fixed 14. A 13 point font gives
    // 15.
    const int size = QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() + 2 : 14;
    QPixmap pixmap = TSLSymbolImage::pixmapForSymbol(symbol, size, status);
    if (pixmap.isNull()) {
        // No such symbol on this desktop: a dot of the status colour still tells the state.
        pixmap = QPixmap(size, size);
        pixmap.fill(Qt::transparent);
        // The painter lives only in this block, so it has finished with the pixmap before the icon
        // is made from it.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(status);
        painter.setPen(Qt::NoPen);
        // Inset by one pixel on each side, so the smoothed edge is not cut off: a size of 15 gives
        // a dot 13 wide.
        painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    }
    return QIcon(pixmap);
}

void TSTextToolbarChangeStepperViewController::updateLayout()
{
    updateConflictImageViewForActive(windowRendersActive());
}

// Makes, restyles or removes the badge to match the selection. It exists only while the selected
// pair was conflicted, so for a plain change it takes no room in the row.
void TSTextToolbarChangeStepperViewController::updateConflictImageViewForActive(bool active)
{
    if (!isViewLoaded())
        return;
    if (!conflictIsSelected()) {
        // Deleting the label also takes it out of its layout. The member has to read as null
        // afterwards, because the creation below tests it when a conflict is next selected.
        delete m_conflictImageView;
        return;
    }
    if (!m_conflictImageView) {
        m_conflictImageView = new QLabel(view());
        m_conflictImageView->setAlignment(Qt::AlignCenter);
        m_conflictImageView->setFixedWidth(BadgeWidth);
        auto *shadow = new QGraphicsDropShadowEffect(m_conflictImageView);
        // The alpha comes to 27 of 255, a shadow just strong enough to set the badge off from the
        // toolbar.
        shadow->setColor(QColor(0, 0, 0, int(0.33 * 0.33 * 255)));
        shadow->setOffset(0, 0.33);
        shadow->setBlurRadius(0.33);
        m_conflictImageView->setGraphicsEffect(shadow);
        m_imageAndTextFieldContainer->addWidget(m_conflictImageView);
    }
    // Worked out on each call and not only at creation, since a conflict can be resolved while its
    // badge is showing.
    const bool resolved = selectedConflictIsResolved();
    m_conflictImageView->setAccessibleName(resolved ? tr("Resolved Conflict") : tr("Unresolved Conflict"));
    m_conflictImageView->setProperty("resolved", resolved);
    // Two less than the label's fixed width, which leaves at least a pixel on either side of the
    // centred image.
    m_conflictImageView->setPixmap(conflictImageForActive(active, resolved).pixmap(BadgeWidth - 2));
}

void TSTextToolbarChangeStepperViewController::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    updateTextFieldContentsForActive(renderAsActive);
    updateConflictImageViewForActive(renderAsActive);
}

// Builds new items on each call, with the labels that fit the list at that moment; a later change
// of the list does not update them. They have no parent and are not kept here, so the caller has
// to take care of them.
QList<QAction *> TSTextToolbarChangeStepperViewController::currentOverflowMenuItems()
{
    if (arrangedPairs().isEmpty()) {
        auto *none = new QAction(tr("No Changes"));
        // Disabled, so the menu says why there is nothing to step through and the entry cannot be
        // chosen.
        none->setEnabled(false);
        return {none};
    }
    const bool conflicts = m_allowsConflictMode && anyArrangedPairWasConflicted();
    auto *previous = new QAction(conflicts ? tr("Previous Conflict") : tr("Previous Change"));
    auto *next = new QAction(conflicts ? tr("Next Conflict") : tr("Next Change"));
    QPointer<TSTextToolbarChangeStepperViewController> self(this);
    // The action passes itself as the sender. It is not a segment, so for a menu item only the Alt
    // key can select the alternate step.
    connect(previous, &QAction::triggered, this, [self, previous] {
        if (self)
            self->changeNavigationSelectPrevious(previous);
    });
    connect(next, &QAction::triggered, this, [self, next] {
        if (self)
            self->changeNavigationSelectNext(next);
    });
    return {previous, next};
}

// Finds the control from either kind of sender and reads the pressed index from it. Any other
// sender gives -1, and an index that is neither previous nor next throws std::invalid_argument, so
// call this only for a real press.
void TSTextToolbarChangeStepperViewController::changeNavigationSegmentedControlAction(QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    TSToolbarSegmentedControl *control
        = segment ? segment->controlView() : qobject_cast<TSToolbarSegmentedControl *>(sender);
    const int index = control ? control->selectedIndex() : -1;
    if (index == PreviousSegmentIndex)
        changeNavigationSelectPrevious(sender);
    else if (index == NextSegmentIndex)
        changeNavigationSelectNext(sender);
    else
        throw std::invalid_argument(QStringLiteral("%1 %2 Invalid selection.")
                                        .arg(QString::asprintf("%p", static_cast<const void *>(this)),
                                             QStringLiteral("changeNavigationSegmentedControlAction:"))
                                        .toStdString());
}

// Nothing is selected here: the step goes out as one of four action names. For next with Alt held
// that is navigateAlternateSelectNextAction, without Alt navigateSelectNextAction. Conflict mode
// is not consulted, so the handler decides what each step means.
void TSTextToolbarChangeStepperViewController::sendNavigation(bool next, QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    // Alt is read at the moment of sending, and a segment can ask for the alternate by itself, so
    // either is enough.
    const bool alternate
        = (QGuiApplication::keyboardModifiers() & Qt::AltModifier) || (segment && segment->shouldDoAlternateAction());
    const QByteArray action = next
        ? (alternate ? "navigateAlternateSelectNextAction" : "navigateSelectNextAction")
        : (alternate ? "navigateAlternateSelectPreviousAction" : "navigateSelectPreviousAction");
    // No target is named; the stepper's own view is handed over as the start of the chain, or null
    // if it has not been loaded.
    QWidget *chainStart = isViewLoaded() ? view() : nullptr;
    sendAction(action, nullptr, sender, chainStart);
}

void TSTextToolbarChangeStepperViewController::changeNavigationSelectPrevious(QObject *sender)
{
    sendNavigation(false, sender);
}

void TSTextToolbarChangeStepperViewController::changeNavigationSelectNext(QObject *sender)
{
    sendNavigation(true, sender);
}

// Show covers the view's first appearance in a window, the other two each later change of
// activation. The event is only observed: the base class still gets it and decides whether it is
// consumed.
bool TSTextToolbarChangeStepperViewController::eventFilter(QObject *watched, QEvent *event)
{
    const bool windowStateMayChange = event->type() == QEvent::Show || event->type() == QEvent::WindowActivate
        || event->type() == QEvent::WindowDeactivate;
    if (isViewLoaded() && watched == view() && windowStateMayChange)
        updateAppearanceForWindow(view()->window(), windowRendersActive());
    return TSViewController::eventFilter(watched, event);
}

// Setting null goes through the ordinary setters, so the connections are dropped and the summary
// and buttons fall back to the empty list. Calling it twice does no harm, as the setters accept
// null again.
void TSTextToolbarChangeStepperViewController::removeObservations()
{
    setChangeSelectionController(nullptr);
    setDataController(nullptr);
    TSViewController::removeObservations();
}

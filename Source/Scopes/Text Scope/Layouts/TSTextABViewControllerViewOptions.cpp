// The view options of a text layout: the controls it puts into the text
// scope's bottom toolbar, the options behind them (applied to every pane and
// kept in the scope's defaults) and their validation.
#include "TSTextABViewController.h"

#include "TSLPreferenceKeys.h"
#include "TSLTextFiltersWindowController.h"

#include "PLUserDefaults.h"
#include "TSChangeStepperToolbarItem.h"
#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLSymbolImage.h"
#include "TSLSyntaxHighlighter.h"
#include "TSResource.h"
#include "TSScopeViewController.h"
#include "TSTextFilterManager.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSTextViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarViewController.h"
#include "UTType.h"
#include "VLTextView.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace {

// These names are used both to write an option and to recognise it in applyScopeDefaultsKeys().
// Changing one leaves values stored under the old name unread.
const QString ViewOptionsHideAllInvisiblesKey = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
const QString ViewOptionsInvisiblesInChangesOnlyKey = QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey");
const QString ViewOptionsLineWrapsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
const QString ViewOptionsHighlightSyntaxKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
// Distance of the syntax menu from the lower right corner of its button, in pixels.
constexpr int ViewOptionsSyntaxMenuOffsetX = 9;
constexpr int ViewOptionsSyntaxMenuOffsetY = -1;

// One segment of an independent-buttons control, aimed at the layout.
TSToolbarSegmentedControlSegment *newViewOptionSegment(QObject *target, const QString &label, const QIcon &image,
                                                       const QByteArray &action)
{
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setLabel(label);
    // The label doubles as the tooltip; updateFoldingIcon() later replaces the tip of the folding
    // segment.
    segment->setToolTip(label);
    segment->setButtonImage(image);
    segment->setTarget(target);
    segment->setAction(action);
    return segment;
}

TSToolbarSegmentedControl *newViewOptionControl(QObject *target, const QByteArray &action)
{
    auto *control = new TSToolbarSegmentedControl;
    // The options do not exclude one another, so each segment keeps its own on or off state.
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setTarget(target);
    control->setAction(action);
    return control;
}

// Segments know their action, while other objects, menu items among them, must carry its name in a
// property called "action". Without it, or for null, the name is empty and validationForAction()
// answers enabled and off.
QByteArray viewOptionItemAction(QObject *item)
{
    if (auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item))
        return segment->action();
    return item ? item->property("action").toByteArray() : QByteArray();
}

} // namespace

TSTextScopeDataControllerHost *TSTextABViewController::scopeDataHost() const
{
    // The host is found by casting the parent, so it is null whenever the parent does not
    // implement that interface. Callers have to test it: readers then fall back to a default, and
    // setters change the panes without storing anything.
    return dynamic_cast<TSTextScopeDataControllerHost *>(parent());
}

// Controls ----------------------------------------------------------------------------

TSToolbarSegmentedControl *TSTextABViewController::newViewOptionsControl(QObject *target, bool withFolding)
{
    // The order in which segments are added has to match the segment constants, because states are
    // set by index. Folding comes last so that leaving it out does not shift the others.
    TSToolbarSegmentedControl *control = newViewOptionControl(target, "viewOptionsSegmentedControlAction");
    const QIcon invisibles = TSLSymbolImage::iconForSymbol(QStringLiteral("square.dashed"));
    control->addSegment(newViewOptionSegment(
        target, tr("Syntax Coloring"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/SyntaxColoring")),
        "syntaxColoringAction"));
    control->addSegment(newViewOptionSegment(
        target, tr("Wrap Long Lines"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/WrapLines")),
        "toggleLineWrapAction"));
    control->addSegment(newViewOptionSegment(
        target, tr("Show Line Numbers"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/ShowLineNumbers")),
        "toggleShowLineNumbersAction"));
    control->addSegment(
        newViewOptionSegment(target, tr("Show Invisible Characters"), invisibles, "toggleHideAllInvisiblesAction"));
    // Valid only after the fourth segment has been added, since it is looked up by its index.
    control->segmentAtIndex(InvisiblesSegment)->setAccessibleDescription(QStringLiteral("invisibles"));
    if (withFolding)
        control->addSegment(newViewOptionSegment(
            target, tr("Collapse Unchanged Lines"),
            TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/CollapseEqualRanges")),
            "toggleFoldedAction"));
    return control;
}

void TSTextABViewController::setupToolbarControls()
{
    // Called each time the toolbar asks for its leading items; the controls are built once and
    // then kept with their states.
    if (m_viewOptionsControl)
        return;
    TSToolbarSegmentedControl *options = newViewOptionsControl(this, true);
    // The states are read from the panes, the scope and the folding, so the new buttons agree with
    // what is already displayed.
    options->setState(highlightsSyntax(), SyntaxColoringSegment);
    options->setState(currentLineWrapState(), WrapLinesSegment);
    options->setState(currentShowLineNumbersState(), LineNumbersSegment);
    options->setState(!currentHideAllInvisiblesState(), InvisiblesSegment);
    options->setState(m_folding->isFolded(), FoldingSegment);
    // Has to be set before updateFoldingIcon(), which finds the folding segment through this
    // member and does nothing without it.
    m_viewOptionsControl = options;
    updateFoldingIcon();
    // A merge gets no whitespace or file processing control; validationForAction() disables the
    // same actions for it, so menu items agree with the strip.
    if (isMergeDocument())
        return;
    TSToolbarSegmentedControl *whitespace = newViewOptionControl(this, "viewOptionsSegmentedControlAction");
    whitespace->addSegment(newViewOptionSegment(
        this, tr("Ignore Whitespace"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/IgnoreWhitespace")),
        "toggleIgnoreWhitespaceAction"));
    // Index 0 is this control's sole segment.
    whitespace->setState(m_fileProcessing->shouldIgnoreWhitespace(), 0);
    TSToolbarSegmentedControl *representations = newViewOptionControl(this, "representationsAction");
    representations->addSegment(newViewOptionSegment(
        this, tr("File Processing"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/FileProcessing")),
        "representationsAction"));
    // From here the file processing object supplies both controls, and leadingItemsForToolbar()
    // gets them back through toolbarItems().
    m_fileProcessing->setControls(whitespace, representations);
}

TSToolbarSegmentedControl *TSTextABViewController::viewOptionsControl() const
{
    return m_viewOptionsControl;
}

TSChangeStepperToolbarItem *TSTextABViewController::changeStepperToolbarItem() const
{
    return m_changeStepperToolbarItem;
}

void TSTextABViewController::updateToolbarDisplayAsResultOfMergeChoiceChange()
{
    // The stepper exists only once the toolbar has asked for its trailing items, so an earlier
    // merge choice has nothing to refresh.
    if (m_changeStepperViewController)
        m_changeStepperViewController->refreshSelectionSummaryText();
}

TSTextToolbarChangeStepperViewController *TSTextABViewController::changeStepperViewController() const
{
    return m_changeStepperViewController;
}

QList<QWidget *> TSTextABViewController::leadingItemsForToolbar(TSToolbarView *)
{
    // Makes sure the control exists before it is put into the list.
    setupToolbarControls();
    QList<QWidget *> items{m_viewOptionsControl};
    items << m_fileProcessing->toolbarItems();
    return items;
}

QList<QWidget *> TSTextABViewController::centerItemsForToolbar(TSToolbarView *)
{
    return {};
}

QList<QWidget *> TSTextABViewController::trailingItemsForToolbar(TSToolbarView *)
{
    // The stepper and its item are made on the first request, and later requests return the same
    // item.
    if (!m_changeStepperToolbarItem) {
        auto *stepper = new TSTextToolbarChangeStepperViewController(this);
        const TSTextScopeDataControllerHost *host = scopeDataHost();
        // Without a host the stepper is given no data controller.
        stepper->setDataController(host ? host->dataControllerObject() : nullptr);
        stepper->setAllowsConflictMode(isMergeDocument());
        auto *item = new TSChangeStepperToolbarItem;
        item->setChangeStepperViewController(stepper);
        item->setCanOverflow(false);
        item->setView(stepper->view());
        stepper->setChangeSelectionController(changeSelectionController());
        // Kept apart from the item so that merge choices can refresh the summary directly.
        m_changeStepperViewController = stepper;
        m_changeStepperToolbarItem = item;
    }
    return {m_changeStepperToolbarItem};
}

// Line numbers, invisibles and wrapping --------------------------------------------------

bool TSTextABViewController::currentShowLineNumbersState() const
{
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    const std::optional<QVariantMap> defaults = host ? host->scopeDefaults() : std::nullopt;
    // Off without a host, without defaults or when the key is missing, since an invalid QVariant
    // converts to false.
    return defaults && defaults->value(TSShowLineNumbersUserDefaultsKey).toBool();
}

void TSTextABViewController::setShowLineNumbers(bool show)
{
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        host->setScopeDefaultsValue(TSShowLineNumbersUserDefaultsKey, show);
    for (TSTextViewController *pane : textViewControllers())
        pane->setShowLineNumbers(show);
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(show, LineNumbersSegment);
    // Line numbers change the space the panes need, so the enclosing layout is told to ask again.
    // The check comes first so that a view not yet loaded is not created just for this.
    if (isViewLoaded())
        view()->updateGeometry();
}

bool TSTextABViewController::currentHideAllInvisiblesState() const
{
    const QList<TSTextViewController *> panes = textViewControllers();
    // The first pane speaks for all, because the setter gives every pane the same value. With no
    // panes the answer is false, so the invisibles segment starts out on.
    return !panes.isEmpty() && panes.first()->hideAllInvisibles();
}

void TSTextABViewController::setHideAllInvisibles(bool hide)
{
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsHideAllInvisiblesKey, hide);
    for (TSTextViewController *pane : textViewControllers())
        pane->setHideAllInvisibles(hide);
    // The segment is on while invisibles show, the opposite of the stored option.
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(!hide, InvisiblesSegment);
}

void TSTextABViewController::setShowInvisiblesInChangesOnly(bool changesOnly)
{
    // This option has no segment in the strip, so there is no button state to update.
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsInvisiblesInChangesOnlyKey, changesOnly);
    for (TSTextViewController *pane : textViewControllers())
        pane->setShowInvisiblesInChangesOnly(changesOnly);
}

bool TSTextABViewController::currentLineWrapState() const
{
    const QList<TSTextViewController *> panes = textViewControllers();
    // The first pane speaks for all here too; without a pane or a text view, wrapping counts as
    // off.
    return !panes.isEmpty() && panes.first()->textView() && panes.first()->textView()->wrapsLines();
}

void TSTextABViewController::wrapLines(bool wraps)
{
    const QList<TSTextViewController *> panes = textViewControllers();
    // Unlike the other setters, this one stores nothing when there is no text view, because the
    // value to store is read back from it below.
    if (panes.isEmpty() || !panes.first()->textView())
        return;
    // When the first pane already wraps as asked, the costly relayout is skipped, but the button
    // and the stored value are still brought into line.
    if (panes.first()->textView()->wrapsLines() != wraps) {
        // Layout stays off while every pane changes, so no pane lays out twice.
        for (TSTextViewController *pane : panes)
            pane->setLayoutEnabled(false);
        for (TSTextViewController *pane : panes) {
            if (VLTextView *textView = pane->textView())
                textView->setWrapsLines(wraps);
        }
        for (TSTextViewController *pane : panes)
            pane->setLayoutEnabled(true);
        // Comes after layout is on again in every pane, so the new line breaks are worked out with
        // all panes at the same setting.
        for (TSTextViewController *pane : panes)
            pane->invalidateTextLayout();
    }
    // The value is read back rather than taken from the argument, so the button and the defaults
    // record what the text view really does.
    const bool wrapsNow = panes.first()->textView()->wrapsLines();
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(wrapsNow, WrapLinesSegment);
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsLineWrapsKey, wrapsNow);
}

void TSTextABViewController::toggleLineWrapAction(QObject *)
{
    // Flips what the first pane shows now, not the stored default, so the toggle always changes
    // what the user sees.
    wrapLines(!currentLineWrapState());
}

void TSTextABViewController::toggleShowLineNumbersAction(QObject *)
{
    setShowLineNumbers(!currentShowLineNumbersState());
}

void TSTextABViewController::toggleHideAllInvisiblesAction(QObject *)
{
    setHideAllInvisibles(!currentHideAllInvisiblesState());
}

void TSTextABViewController::applyScopeDefaultsKeys(const QStringList &keys)
{
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    // A copy taken once, before the loop: the setters below write to the scope's defaults, and
    // this copy does not change under them.
    const QVariantMap defaults = host ? host->scopeDefaults().value_or(QVariantMap()) : QVariantMap();
    for (const QString &key : keys) {
        // A missing key leaves the option as it is instead of switching it off. With line numbers
        // and wrapping asked for but only wrapping stored as true, just wrapLines(true) runs.
        if (!defaults.contains(key))
            continue;
        // Not every branch uses this value. Syntax colouring asks the scope itself, and the
        // folding context is only told to update.
        const bool value = defaults.value(key).toBool();
        if (key == TSShowLineNumbersUserDefaultsKey)
            setShowLineNumbers(value);
        else if (key == ViewOptionsHideAllInvisiblesKey)
            setHideAllInvisibles(value);
        else if (key == ViewOptionsInvisiblesInChangesOnlyKey)
            setShowInvisiblesInChangesOnly(value);
        else if (key == ViewOptionsLineWrapsKey)
            wrapLines(value);
        else if (key == ViewOptionsHighlightSyntaxKey)
            syntaxHighlightChanged();
        else if (key == TSTextViewController::FoldingContextLinesDefaultsKey)
            m_folding->updateCurrentLineFolding();
        else if (key == TSTextViewController::FoldUnchangedDefaultsKey)
            m_folding->setFolded(value);
    }
}

// Syntax colouring ------------------------------------------------------------------------

bool TSTextABViewController::highlightsSyntax() const
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(parent());
    // Colouring needs both the scope's setting and a type that can be coloured, so this can be
    // false while the setting is on.
    if (!scope || !scope->shouldHighlightSyntax())
        return false;
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    TSDocument *document = host ? host->document() : nullptr;
    TSFileArrayController *files = document ? document->activeFileArrayController() : nullptr;
    // The first selected file of side A decides for the whole layout. If any link in this chain is
    // missing, the file name is empty and the type rests on the document's preferred content type.
    const std::shared_ptr<TSFile> first = files ? files->selectionA() : nullptr;
    const std::shared_ptr<TSResource> resource = first ? first->resource() : nullptr;
    const QString fileName = resource ? resource->filename() : QString();
    const QString type = TSLSyntaxHighlighter::canonicalHighlightTypeForType(
        document ? document->comparisonSettings().preferredContentType() : QString(), fileName);
    // Generic text and plain text count as not coloured, so the button is off for them even with
    // the scope's setting on.
    return type != UTType::TextIdentifier && type != UTType::PlainTextIdentifier;
}

void TSTextABViewController::setShouldHighlightSyntax(bool highlight)
{
    if (auto *scope = dynamic_cast<TSScopeViewController *>(parent()))
        scope->setShouldHighlightSyntax(highlight);
    // Runs even without a scope; the panes are then told not to colour.
    syntaxHighlightChanged();
}

void TSTextABViewController::syntaxHighlightChanged()
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(parent());
    const bool highlight = scope && scope->shouldHighlightSyntax();
    // The panes learn the setting first, then the layout colours the texts, and only then is the
    // theme display updated, so that it follows the new colouring.
    for (TSTextViewController *pane : textViewControllers())
        pane->setShouldHighlightSyntax(highlight);
    applyHighlightingIfPossible();
    for (TSTextViewController *pane : textViewControllers())
        pane->updateThemeDisplay();
    if (!m_viewOptionsControl)
        return;
    if (TSToolbarSegmentedControlSegment *segment = m_viewOptionsControl->segmentAtIndex(SyntaxColoringSegment)) {
        // Clears the hover and pressed looks, so that the segment shows just the on or off state
        // set below.
        segment->setIsHovered(false);
        segment->setIsMouseDown(false);
    }
    // Uses highlightsSyntax() and not the setting passed to the panes, so the button also takes
    // the file's type into account.
    m_viewOptionsControl->setState(highlightsSyntax(), SyntaxColoringSegment);
}

void TSTextABViewController::syntaxColoringAction(QObject *sender)
{
    // With Alt held the click switches colouring directly, and no menu opens.
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier) {
        setShouldHighlightSyntax(!highlightsSyntax());
        return;
    }
    auto *anchor = qobject_cast<QWidget *>(sender);
    auto *scope = dynamic_cast<TSScopeViewController *>(parent());
    // The menu is placed by the sender's geometry, so a sender that is not a widget opens nothing.
    if (!anchor || !scope)
        return;
    QAction *item = scope->syntaxHighlightingMenuItem();
    // As a child of the layout the item is deleted with it, should the layout go away while the
    // menu is open.
    item->setParent(this);
    QMenu *menu = item->menu();
    QFont small = menu->font();
    // Two points smaller but never below 8: 13 becomes 11, and 9 becomes 8. A font sized in pixels
    // reports -1 and also ends up at 8.
    small.setPointSizeF(std::max(small.pointSizeF() - 2, 8.0));
    menu->setFont(small);
    // Deletion waits for the event loop, because the menu hides before the chosen action is
    // triggered and the item must live through that.
    connect(menu, &QMenu::aboutToHide, item, &QObject::deleteLater, Qt::QueuedConnection);
    // QRect's right() and bottom() lie one pixel inside the edge, hence the + 1. A button at 100,
    // 4 that is 30 wide and 22 high gives 129 + 1 + 9 = 139 and 25 + 1 - 1 = 25.
    const QRect frame = anchor->geometry();
    const QPoint point(frame.right() + 1 + ViewOptionsSyntaxMenuOffsetX,
                       frame.bottom() + 1 + ViewOptionsSyntaxMenuOffsetY);
    // The geometry is in the parent's coordinates, so the parent maps it to the screen; a widget
    // without a parent already has screen coordinates.
    menu->popup(anchor->parentWidget() ? anchor->parentWidget()->mapToGlobal(point) : point);
}

// Folding and processing icons -------------------------------------------------------------

void TSTextABViewController::updateFoldingIcon()
{
    TSToolbarSegmentedControlSegment *segment
        = m_viewOptionsControl ? m_viewOptionsControl->segmentAtIndex(FoldingSegment) : nullptr;
    if (!segment)
        return;
    // The image shows what a click would do, expand or collapse, while the segment's state tells
    // whether the lines are folded now.
    const bool folded = m_folding->isFolded();
    segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(
        folded ? QStringLiteral("BottomToolbar/Text/ExpandEqualRanges")
               : QStringLiteral("BottomToolbar/Text/CollapseEqualRanges")));
    // Being disabled takes precedence, so the tip says that nothing can be collapsed whatever the
    // folding state is.
    const QString tip = !segment->isEnabled() ? tr("No Lines can be collapsed")
        : folded                              ? tr("Expand Unchanged Lines")
                                              : tr("Collapse Unchanged Lines");
    segment->setToolTip(tip);
    m_viewOptionsControl->setState(folded, FoldingSegment);
}

// Processing options --------------------------------------------------------------------

bool TSTextABViewController::isMergeDocument() const
{
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    const TSDocument *document = host ? host->document() : nullptr;
    // False without a host or document, so the layout then behaves as in a two-file comparison.
    return document && document->isMerge();
}

// Validation --------------------------------------------------------------------------------

std::pair<bool, bool> TSTextABViewController::validationForAction(const QByteArray &action) const
{
    // Each answer is a pair, first whether the action is enabled, then whether it shows as on. The
    // names must match those given to the segments, as they are compared as text.
    const bool merge = isMergeDocument();
    if (action == "toggleIgnoreWhitespaceAction")
        return {!merge, m_fileProcessing->shouldIgnoreWhitespace()};
    if (action == "toggleHideAllInvisiblesAction")
        return {true, !currentHideAllInvisiblesState()};
    if (action == "toggleShowLineNumbersAction")
        return {true, currentShowLineNumbersState()};
    if (action == "toggleLineWrapAction")
        return {true, currentLineWrapState()};
    // A merge disables folding by this action but still reports the true folding state.
    if (action == "toggleFoldedAction")
        return {!merge && m_folding->supportsFoldingUnchangedLines(), m_folding->isFolded()};
    if (action == "syntaxColoringAction")
        return {true, highlightsSyntax()};
    if (action == "toggleNormalizeAction")
        return {!merge && m_fileProcessing->supportsNormalizing(), m_fileProcessing->isNormalized()};
    // Enabled when there is something to offer, normalizing or at least one available filter; the
    // state tells of normalizing alone.
    if (action == "representationsAction")
        return {!merge && (m_fileProcessing->supportsNormalizing() || m_fileProcessing->hasAvailableTextFilters()),
                m_fileProcessing->isNormalized()};
    // An action not listed here, an empty name included, stays enabled and off, so unknown items
    // are not blocked.
    return {true, false};
}

bool TSTextABViewController::validateUserInterfaceItem(QObject *item)
{
    const auto [enabled, state] = validationForAction(viewOptionItemAction(item));
    if (auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item)) {
        TSToolbarSegmentedControl *control = segment->controlView();
        // The index counts within the segment's own control, so the state goes to the right one:
        // the whitespace segment is 0 in its control, as syntax colouring is in the view options.
        const int index = control ? control->indexForSegment(segment) : -1;
        // Processing and folding go first because they change their image along with the state;
        // setting the state alone would leave the old image.
        if (control && control == m_fileProcessing->representationsControl())
            m_fileProcessing->updateProcessingIcon();
        else if (control && index == FoldingSegment)
            updateFoldingIcon();
        else if (control && index >= 0)
            control->setState(state, index);
    } else if (auto *menuItem = qobject_cast<QAction *>(item)) {
        // Only a checkable action can show a check mark, so this comes before the state is set.
        menuItem->setCheckable(true);
        menuItem->setChecked(state);
    }
    // Enabling is only reported here; the item itself is not enabled or disabled.
    return enabled;
}

bool TSTextABViewController::validateMenuItem(QAction *item)
{
    // Menu items take the same path as segments, so both show the same state for an action.
    return validateUserInterfaceItem(item);
}

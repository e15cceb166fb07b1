/*
 * Builds the bottom toolbar controls of a text layout and carries out the options behind them. A
 * button or menu action arrives at an invokable slot, which negates the current state and calls a
 * setter; the setter writes the scope's defaults, updates every pane and then the matching
 * segment. Changes made elsewhere come in through applyScopeDefaultsKeys() and take the same
 * setters. Segments are addressed by their position in ViewOptionSegment, so the order in which
 * they are added matters. The controls are built on first demand, and the setters work without
 * them.
 */
#include "TSTextLayoutViewOptions.h"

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
#include "TSTextPaneAppearance.h"
#include "TSTextPaneInvisibles.h"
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

// Setters store under these keys and applyScopeDefaultsKeys() compares against them, so a changed
// string would cut an option off from the values already stored.
const QString ViewOptionsHideAllInvisiblesKey = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
const QString ViewOptionsInvisiblesInChangesOnlyKey = QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey");
const QString ViewOptionsLineWrapsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
const QString ViewOptionsHighlightSyntaxKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
constexpr int ViewOptionsSyntaxMenuOffsetX = 9;
constexpr int ViewOptionsSyntaxMenuOffsetY = -1;

// One segment of an independent-buttons control, aimed at the layout.
TSToolbarSegmentedControlSegment *newViewOptionSegment(QObject *target, const QString &label, const QIcon &image,
                                                       const QByteArray &action)
{
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setLabel(label);
    segment->setToolTip(label);
    segment->setButtonImage(image);
    segment->setTarget(target);
    segment->setAction(action);
    return segment;
}

TSToolbarSegmentedControl *newViewOptionControl(QObject *target, const QByteArray &action)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setTarget(target);
    control->setAction(action);
    return control;
}

// A segment carries its action as a member, while another object such as a menu item needs a
// dynamic property named "action". Null or an object without that property gives an empty name,
// which validationForAction() answers as enabled and off.
QByteArray viewOptionItemAction(QObject *item)
{
    if (auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item))
        return segment->action();
    return item ? item->property("action").toByteArray() : QByteArray();
}

} // namespace

TSTextLayoutViewOptions::TSTextLayoutViewOptions(TSTextABViewController &layout)
    : m_layout(layout)
{
}

TSTextLayoutViewOptions::~TSTextLayoutViewOptions()
{
    // Two of these controls are built in setupToolbarControls() but held by the layout's file
    // processing, so the layout must keep that object alive until this destructor has run. In a
    // merge they are not created here, hence the null check.
    for (QWidget *control : {static_cast<QWidget *>(m_viewOptionsControl.data()),
                             static_cast<QWidget *>(m_layout.fileProcessing().ignoreWhitespaceControl()),
                             static_cast<QWidget *>(m_layout.fileProcessing().representationsControl()),
                             static_cast<QWidget *>(m_changeStepperToolbarItem.data())}) {
        if (control)
            control->deleteLater();
    }
}

// Controls ----------------------------------------------------------------------------

TSToolbarSegmentedControl *TSTextLayoutViewOptions::newViewOptionsControl(QObject *target, bool withFolding)
{
    // Segments must be added in the order of ViewOptionSegment, because states are later set by
    // index: syntax colouring is 0, wrapping 1, line numbers 2 and invisibles 3.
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
    control->segmentAtIndex(InvisiblesSegment)->setAccessibleDescription(QStringLiteral("invisibles"));
    // Folding comes last, so leaving it out does not shift the indexes of the other segments.
    if (withFolding)
        control->addSegment(newViewOptionSegment(
            target, tr("Collapse Unchanged Lines"),
            TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/CollapseEqualRanges")),
            "toggleFoldedAction"));
    return control;
}

void TSTextLayoutViewOptions::setupToolbarControls()
{
    // The pointer is a QPointer: if the control has been destroyed meanwhile, it reads null and
    // the next call builds a new set.
    if (m_viewOptionsControl)
        return;
    TSToolbarSegmentedControl *options = newViewOptionsControl(this, true);
    options->setState(highlightsSyntax(), SyntaxColoringSegment);
    options->setState(currentLineWrapState(), WrapLinesSegment);
    options->setState(currentShowLineNumbersState(), LineNumbersSegment);
    options->setState(!currentHideAllInvisiblesState(), InvisiblesSegment);
    options->setState(m_layout.folding().isFolded(), FoldingSegment);
    // The member has to be set before updateFoldingIcon(), which finds the folding segment through
    // it.
    m_viewOptionsControl = options;
    updateFoldingIcon();
    if (m_layout.isMergeDocument())
        return;
    TSToolbarSegmentedControl *whitespace = newViewOptionControl(this, "viewOptionsSegmentedControlAction");
    whitespace->addSegment(newViewOptionSegment(
        this, tr("Ignore Whitespace"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/IgnoreWhitespace")),
        "toggleIgnoreWhitespaceAction"));
    whitespace->setState(m_layout.fileProcessing().shouldIgnoreWhitespace(), 0);
    TSToolbarSegmentedControl *representations = newViewOptionControl(this, "representationsAction");
    representations->addSegment(newViewOptionSegment(
        this, tr("File Processing"),
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/FileProcessing")),
        "representationsAction"));
    m_layout.fileProcessing().setControls(whitespace, representations);
}

TSToolbarSegmentedControl *TSTextLayoutViewOptions::viewOptionsControl() const
{
    return m_viewOptionsControl;
}

TSChangeStepperToolbarItem *TSTextLayoutViewOptions::changeStepperToolbarItem() const
{
    return m_changeStepperToolbarItem;
}

TSTextToolbarChangeStepperViewController *TSTextLayoutViewOptions::changeStepperViewController() const
{
    return m_changeStepperViewController;
}

QList<QWidget *> TSTextLayoutViewOptions::leadingItemsForToolbar(TSToolbarView *)
{
    // The controls must exist before the file processing items are asked for, because
    // setupToolbarControls() is what hands those controls over.
    setupToolbarControls();
    QList<QWidget *> items{m_viewOptionsControl};
    items << m_layout.fileProcessing().toolbarItems();
    return items;
}

QList<QWidget *> TSTextLayoutViewOptions::trailingItemsForToolbar(TSToolbarView *)
{
    // The stepper and its item are built on the first request and reused after that. The data
    // controller and change selection controller are those the layout has at that moment.
    if (!m_changeStepperToolbarItem) {
        auto *stepper = new TSTextToolbarChangeStepperViewController(&m_layout);
        const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
        stepper->setDataController(host ? host->dataControllerObject() : nullptr);
        stepper->setAllowsConflictMode(m_layout.isMergeDocument());
        auto *item = new TSChangeStepperToolbarItem;
        item->setChangeStepperViewController(stepper);
        item->setCanOverflow(false);
        item->setView(stepper->view());
        stepper->setChangeSelectionController(m_layout.changeSelectionController());
        m_changeStepperViewController = stepper;
        m_changeStepperToolbarItem = item;
    }
    return {m_changeStepperToolbarItem};
}

void TSTextLayoutViewOptions::toolbarWillRemoveItem(QWidget *item)
{
    m_layout.fileProcessing().toolbarWillRemoveItem(item);
}

// Line numbers, invisibles and wrapping --------------------------------------------------

bool TSTextLayoutViewOptions::currentShowLineNumbersState() const
{
    // Line numbers are read from the scope's defaults, unlike invisibles and wrapping, which are
    // read from the first pane. Without a host, without defaults or without a stored value the
    // answer is false.
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    const std::optional<QVariantMap> defaults = host ? host->scopeDefaults() : std::nullopt;
    return defaults && defaults->value(TSShowLineNumbersUserDefaultsKey).toBool();
}

void TSTextLayoutViewOptions::setShowLineNumbers(bool show)
{
    if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
        host->setScopeDefaultsValue(TSShowLineNumbersUserDefaultsKey, show);
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->appearance().setShowLineNumbers(show);
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(show, LineNumbersSegment);
    // The check avoids asking for the view of a layout that has not loaded it yet.
    if (m_layout.isViewLoaded())
        m_layout.view()->updateGeometry();
}

bool TSTextLayoutViewOptions::currentHideAllInvisiblesState() const
{
    // The first pane speaks for all of them, since setHideAllInvisibles() gives each the same
    // value. Without panes this is false, so the invisibles segment starts out on.
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    return !panes.isEmpty() && panes.first()->invisibles().hideAllInvisibles();
}

void TSTextLayoutViewOptions::setHideAllInvisibles(bool hide)
{
    if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsHideAllInvisiblesKey, hide);
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->invisibles().setHideAllInvisibles(hide);
    // The segment is on while invisibles show, the opposite of the stored option.
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(!hide, InvisiblesSegment);
}

void TSTextLayoutViewOptions::setShowInvisiblesInChangesOnly(bool changesOnly)
{
    // This option has no segment of its own in the toolbar, so only the defaults and the panes are
    // updated.
    if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsInvisiblesInChangesOnlyKey, changesOnly);
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->invisibles().setShowInvisiblesInChangesOnly(changesOnly);
}

bool TSTextLayoutViewOptions::currentLineWrapState() const
{
    // The first pane stands for the rest here too, and a layout without panes or without a text
    // view counts as not wrapping.
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    return !panes.isEmpty() && panes.first()->textView() && panes.first()->textView()->wrapsLines();
}

void TSTextLayoutViewOptions::wrapLines(bool wraps)
{
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    // Without a first text view nothing is applied, and nothing is stored either.
    if (panes.isEmpty() || !panes.first()->textView())
        return;
    if (panes.first()->textView()->wrapsLines() != wraps) {
        // Layout stays off while every pane changes, so no pane lays out twice.
        for (TSTextViewController *pane : panes)
            pane->setLayoutEnabled(false);
        for (TSTextViewController *pane : panes) {
            if (VLTextView *textView = pane->textView())
                textView->setWrapsLines(wraps);
        }
        // Every pane has its layout switched on again before the first one is invalidated, so no
        // pane is asked for a new layout while a sibling is still switched off.
        for (TSTextViewController *pane : panes)
            pane->setLayoutEnabled(true);
        for (TSTextViewController *pane : panes)
            pane->invalidateTextLayout();
    }
    // The value is read back from the text view, so the button and the defaults show what the pane
    // really does and not merely what was asked for. This part also runs when the wrapping did not
    // change: asking for true while the pane already wraps skips the relayout but still stores
    // true.
    const bool wrapsNow = panes.first()->textView()->wrapsLines();
    if (m_viewOptionsControl)
        m_viewOptionsControl->setState(wrapsNow, WrapLinesSegment);
    if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
        host->setScopeDefaultsValue(ViewOptionsLineWrapsKey, wrapsNow);
}

void TSTextLayoutViewOptions::toggleLineWrapAction(QObject *)
{
    // The new value is derived from the pane, not from the button, so a menu item and the toolbar
    // segment toggle alike.
    wrapLines(!currentLineWrapState());
}

void TSTextLayoutViewOptions::toggleShowLineNumbersAction(QObject *)
{
    setShowLineNumbers(!currentShowLineNumbersState());
}

void TSTextLayoutViewOptions::toggleHideAllInvisiblesAction(QObject *)
{
    setHideAllInvisibles(!currentHideAllInvisiblesState());
}

void TSTextLayoutViewOptions::toggleFoldedAction(QObject *)
{
    // The modifiers are read at the moment of the action and passed on, because the folding code
    // decides by them what the toggle does.
    m_layout.folding().toggleFolded(QGuiApplication::keyboardModifiers());
}

void TSTextLayoutViewOptions::toggleIgnoreWhitespaceAction(QObject *)
{
    m_layout.fileProcessing().toggleIgnoreWhitespace();
}

void TSTextLayoutViewOptions::representationsAction(QObject *)
{
    m_layout.fileProcessing().showRepresentationsPopover();
}

void TSTextLayoutViewOptions::applyScopeDefaultsKeys(const QStringList &keys)
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    const QVariantMap defaults = host ? host->scopeDefaults().value_or(QVariantMap()) : QVariantMap();
    for (const QString &key : keys) {
        // A key that has no value in the defaults is skipped, so removing a setting leaves the
        // panes as they are and does not switch the option off.
        if (!defaults.contains(key))
            continue;
        // The boolean matters only to the on/off options. The syntax key ignores it, because
        // syntaxHighlightChanged() asks the scope itself, and the context lines key merely has the
        // current folding worked out again.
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
            m_layout.folding().updateCurrentLineFolding();
        else if (key == TSTextViewController::FoldUnchangedDefaultsKey)
            m_layout.folding().setFolded(value);
    }
}

// Syntax colouring ------------------------------------------------------------------------

bool TSTextLayoutViewOptions::highlightsSyntax() const
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(m_layout.parent());
    // The scope's switch is checked first; when it is off, the document's type is not looked at.
    if (!scope || !scope->shouldHighlightSyntax())
        return false;
    // Every link from the host to the file name may be missing. Each step then yields null or an
    // empty string, so the type is still worked out, from whatever is left. Only the file selected
    // on side A supplies a name.
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    TSDocument *document = host ? host->document() : nullptr;
    TSFileArrayController *files = document ? document->windows().activeFileArrayController() : nullptr;
    const std::shared_ptr<TSFile> first = files ? files->selectionA() : nullptr;
    const std::shared_ptr<TSResource> resource = first ? first->resource() : nullptr;
    const QString fileName = resource ? resource->filename() : QString();
    const QString type = TSLSyntaxHighlighter::canonicalHighlightTypeForType(
        document ? document->comparisonSettings().preferredContentType() : QString(), fileName);
    // With the scope's switch on and a type that resolves to plain text, the result is false: the
    // button shows off although the setting itself stays on.
    return type != UTType::TextIdentifier && type != UTType::PlainTextIdentifier;
}

void TSTextLayoutViewOptions::setShouldHighlightSyntax(bool highlight)
{
    // Without a scope there is nowhere to keep the setting; the call below then switches colouring
    // off in the panes.
    if (auto *scope = dynamic_cast<TSScopeViewController *>(m_layout.parent()))
        scope->setShouldHighlightSyntax(highlight);
    syntaxHighlightChanged();
}

void TSTextLayoutViewOptions::syntaxHighlightChanged()
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(m_layout.parent());
    // Panes receive the scope's plain setting, while the segment at the end shows
    // highlightsSyntax(). For a plain text document with the setting on, the panes get true and
    // the segment shows off.
    const bool highlight = scope && scope->shouldHighlightSyntax();
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->appearance().setShouldHighlightSyntax(highlight);
    // The panes must have the new flag before the highlighting is applied, and the theme display
    // is updated last so that it draws with both in place.
    m_layout.applyHighlightingIfPossible();
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->updateThemeDisplay();
    if (!m_viewOptionsControl)
        return;
    // A hovered or pressed look left over from the click is cleared, so that the segment shows
    // nothing but its new state.
    if (TSToolbarSegmentedControlSegment *segment = m_viewOptionsControl->segmentAtIndex(SyntaxColoringSegment)) {
        segment->setIsHovered(false);
        segment->setIsMouseDown(false);
    }
    m_viewOptionsControl->setState(highlightsSyntax(), SyntaxColoringSegment);
}

void TSTextLayoutViewOptions::syntaxColoringAction(QObject *sender)
{
    // With Alt held, a click switches colouring directly; otherwise it opens the menu of
    // highlighting choices.
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier) {
        setShouldHighlightSyntax(!highlightsSyntax());
        return;
    }
    // The menu is placed beside the sender, so a sender that is not a widget, or none at all,
    // opens nothing.
    auto *anchor = qobject_cast<QWidget *>(sender);
    auto *scope = dynamic_cast<TSScopeViewController *>(m_layout.parent());
    if (!anchor || !scope)
        return;
    QAction *item = scope->syntaxHighlightingMenuItem();
    // The item becomes a child of this object, so it is freed with it even if the menu never
    // closes. Normally it goes once the menu hides.
    item->setParent(this);
    QMenu *menu = item->menu();
    QFont small = menu->font();
    // The menu font is two points smaller but never below 8: 13 becomes 11, while 9 would give 7
    // and is held at 8. A font sized in pixels reports -1 and also ends at 8.
    small.setPointSizeF(std::max(small.pointSizeF() - 2, 8.0));
    menu->setFont(small);
    // A menu hides before its chosen action is triggered, so deleting the item is put off to a
    // later turn of the event loop; deleting it at once could take the action away before it runs.
    connect(menu, &QMenu::aboutToHide, item, &QObject::deleteLater, Qt::QueuedConnection);
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to reach the outer
    // edge. A button at x 100, y 4, 30 wide and 24 high has right 129 and bottom 27, which puts
    // the menu at x 139 and y 27.
    const QRect frame = anchor->geometry();
    const QPoint point(frame.right() + 1 + ViewOptionsSyntaxMenuOffsetX,
                       frame.bottom() + 1 + ViewOptionsSyntaxMenuOffsetY);
    // geometry() is in the parent's coordinates, so the parent does the mapping. A widget without
    // a parent already has global coordinates.
    menu->popup(anchor->parentWidget() ? anchor->parentWidget()->mapToGlobal(point) : point);
}

// Folding and processing icons -------------------------------------------------------------

void TSTextLayoutViewOptions::updateFoldingIcon()
{
    // Returns without effect before the controls are built, and also for a control made without
    // the folding segment.
    TSToolbarSegmentedControlSegment *segment
        = m_viewOptionsControl ? m_viewOptionsControl->segmentAtIndex(FoldingSegment) : nullptr;
    if (!segment)
        return;
    const bool folded = m_layout.folding().isFolded();
    // The picture shows what a click will do, not the present state: folded text gets the expand
    // picture and unfolded text the collapse picture.
    segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(
        folded ? QStringLiteral("BottomToolbar/Text/ExpandEqualRanges")
               : QStringLiteral("BottomToolbar/Text/CollapseEqualRanges")));
    // A disabled segment takes precedence over the folded state, so it explains why nothing can be
    // done even if folding is on.
    const QString tip = !segment->isEnabled() ? tr("No Lines can be collapsed")
        : folded                              ? tr("Expand Unchanged Lines")
                                              : tr("Collapse Unchanged Lines");
    segment->setToolTip(tip);
    m_viewOptionsControl->setState(folded, FoldingSegment);
}

// Validation --------------------------------------------------------------------------------

std::pair<bool, bool> TSTextLayoutViewOptions::validationForAction(const QByteArray &action) const
{
    // Ignoring whitespace, folding, normalizing and file processing apply to a comparison of two
    // files, so a merge disables all four whatever else holds.
    const bool merge = m_layout.isMergeDocument();
    if (action == "toggleIgnoreWhitespaceAction")
        return {!merge, m_layout.fileProcessing().shouldIgnoreWhitespace()};
    // The state is negated because the action is named for hiding while the button is on when
    // invisibles show.
    if (action == "toggleHideAllInvisiblesAction")
        return {true, !currentHideAllInvisiblesState()};
    if (action == "toggleShowLineNumbersAction")
        return {true, currentShowLineNumbersState()};
    if (action == "toggleLineWrapAction")
        return {true, currentLineWrapState()};
    if (action == "toggleFoldedAction")
        return {!merge && m_layout.folding().supportsFoldingUnchangedLines(), m_layout.folding().isFolded()};
    if (action == "syntaxColoringAction")
        return {true, highlightsSyntax()};
    if (action == "toggleNormalizeAction")
        return {!merge && m_layout.fileProcessing().supportsNormalizing(), m_layout.fileProcessing().isNormalized()};
    // Either capability is enough to enable the button: a file that cannot be normalized but has
    // text filters available gives enabled. The state follows normalizing alone, so filters do not
    // turn it on.
    if (action == "representationsAction")
        return {!merge
                    && (m_layout.fileProcessing().supportsNormalizing()
                        || m_layout.fileProcessing().hasAvailableTextFilters()),
                m_layout.fileProcessing().isNormalized()};
    // An action not listed above, including an empty name, stays enabled and shows as off.
    return {true, false};
}

bool TSTextLayoutViewOptions::validateUserInterfaceItem(QObject *item)
{
    // The enabled flag is only returned, and applying it is left to the caller; the state is
    // applied here.
    const auto [enabled, state] = validationForAction(viewOptionItemAction(item));
    if (auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item)) {
        TSToolbarSegmentedControl *control = segment->controlView();
        const int index = control ? control->indexForSegment(segment) : -1;
        // The file processing and folding segments change their picture along with their state, so
        // their own update methods handle them instead of a plain setState().
        if (control && control == m_layout.fileProcessing().representationsControl())
            m_layout.fileProcessing().updateProcessingIcon();
        else if (control && index == FoldingSegment)
            updateFoldingIcon();
        else if (control && index >= 0)
            control->setState(state, index);
    } else if (auto *menuItem = qobject_cast<QAction *>(item)) {
        // The action has to be checkable first, since Qt shows a check mark only on a checkable
        // action.
        menuItem->setCheckable(true);
        menuItem->setChecked(state);
    }
    return enabled;
}

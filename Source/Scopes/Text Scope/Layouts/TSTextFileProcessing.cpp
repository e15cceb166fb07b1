/*
 * Changes how a text comparison treats its files (whitespace, JSON normalising, text filters) and
 * keeps the strip buttons, popover and menu in step with the result. Buttons, popover and menu
 * items lead to the same setters, which pass their change as a callback through a save prompt,
 * then invalidate the document's diffs. None of the options is stored here: whitespace and filter
 * are read from the document's comparison settings, the normalised state from the layout's data
 * host. What is held is the two buttons, the popover and a flag that carries an open popover
 * across a rebuild of the strip or a switch of layout.
 */
#include "TSTextFileProcessing.h"

#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSFileArrayController.h"
#include "TSLSymbolImage.h"
#include "TSLTextFiltersWindowController.h"
#include "TSTextABViewController.h"
#include "TSTextFilterManager.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarViewController.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

TSTextFileProcessing::TSTextFileProcessing(TSTextABViewController &layout)
    : m_layout(layout)
{
}

// The delegate is cleared only if it is still this object, so a popover that answers to another
// delegate by now is left alone.
TSTextFileProcessing::~TSTextFileProcessing()
{
    // The popover is a child of its button, which the strip may keep after this object.
    if (m_representationsPopover && m_representationsPopover->delegate() == this)
        m_representationsPopover->setDelegate(nullptr);
}

void TSTextFileProcessing::setControls(TSToolbarSegmentedControl *ignoreWhitespace,
                                       TSToolbarSegmentedControl *representations)
{
    m_ignoreWhitespaceControl = ignoreWhitespace;
    m_representationsControl = representations;
    // The new File Processing button gets its image and on/off state here, before any option
    // changes.
    updateProcessingIcon();
}

TSToolbarSegmentedControl *TSTextFileProcessing::ignoreWhitespaceControl() const
{
    return m_ignoreWhitespaceControl;
}

TSToolbarSegmentedControl *TSTextFileProcessing::representationsControl() const
{
    return m_representationsControl;
}

// The File Processing button is left out when the texts can't be normalised and there are no
// filters, as its popover would have nothing to offer. Besides building the list, the call uses up
// a pending popover restore.
QList<QWidget *> TSTextFileProcessing::toolbarItems()
{
    QList<QWidget *> items;
    if (m_ignoreWhitespaceControl)
        items << m_ignoreWhitespaceControl;
    if (m_representationsControl && (supportsNormalizing() || hasAvailableTextFilters()))
        items << m_representationsControl;
    // The strip places the control after this answer: the popover follows on a later turn.
    if (m_shouldRestoreRepresentationsPopover) {
        // Cleared before the timer is set, so one removal of the button leads to one restore even
        // if the strip asks for its items again in the meantime.
        m_shouldRestoreRepresentationsPopover = false;
        QPointer<TSTextABViewController> layout(&m_layout);
        // The layout is the timer's context object: if it is destroyed before the next turn, the
        // lambda is not run, which is why the pointer is used without a null test.
        QTimer::singleShot(0, &m_layout, [layout] {
            TSTextFileProcessing &processing = layout->fileProcessing();
            // The button is hidden if the rebuilt strip left it out. The popover then has nothing
            // to hang from and is closed.
            if (processing.m_representationsControl && processing.m_representationsControl->isVisible())
                processing.showRepresentationsPopover();
            else if (processing.m_representationsPopover)
                processing.m_representationsPopover->closePopover();
        });
    }
    return items;
}

// Null while the layout has no data host, so callers test the result before reading settings.
TSDocument *TSTextFileProcessing::document() const
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    return host ? host->document() : nullptr;
}

void TSTextFileProcessing::showRepresentationsPopover()
{
    if (!m_representationsControl)
        return;
    if (!m_representationsPopover) {
        // The button is the popover's parent and deletes it along with itself. The QPointer then
        // reads null, and the next call makes a new popover.
        m_representationsPopover = new TSLTextRepresentationViewController(m_representationsControl);
        m_representationsPopover->setDelegate(this);
    }
    // Also run for a popover that is already open: after a strip rebuild or a layout switch this
    // places it under the current button.
    m_representationsPopover->showFromButton(m_representationsControl);
}

bool TSTextFileProcessing::isRepresentationsPopoverShown() const
{
    return m_representationsPopover && m_representationsPopover->isPopoverShown();
}

void TSTextFileProcessing::toolbarWillRemoveItem(QWidget *item)
{
    // The null test matters because the button pointer may be null too; a null item would
    // otherwise match it.
    if (item && item == m_representationsControl && isRepresentationsPopoverShown())
        m_shouldRestoreRepresentationsPopover = true;
}

TSLTextRepresentationViewController *TSTextFileProcessing::takeShownRepresentationsPopover()
{
    if (!isRepresentationsPopoverShown())
        return nullptr;
    TSLTextRepresentationViewController *popover = m_representationsPopover;
    // Both links are cut: without a delegate the popover no longer asks this object, and with the
    // member null the destructor and a later show leave it alone. Ownership stays with the
    // popover's parent.
    popover->setDelegate(nullptr);
    m_representationsPopover = nullptr;
    return popover;
}

void TSTextFileProcessing::adoptShownRepresentationsPopover(TSLTextRepresentationViewController *popover)
{
    // The popover must not be null, though taking one returns null when none is shown, so the
    // caller has to test first. Nothing is shown yet: the flag makes the next toolbarItems() call
    // move the popover under this layout's button.
    m_representationsPopover = popover;
    popover->setDelegate(this);
    m_shouldRestoreRepresentationsPopover = true;
}

bool TSTextFileProcessing::textRepresentationPopoverSupportsNormalizing(TSLTextRepresentationViewController *)
{
    return supportsNormalizing();
}

bool TSTextFileProcessing::textRepresentationPopoverIsNormalized(TSLTextRepresentationViewController *)
{
    return isNormalized();
}

void TSTextFileProcessing::textRepresentationPopoverSetNormalized(bool normalized,
                                                                  TSLTextRepresentationViewController *popover)
{
    // Toggling only on a difference gives the requested value. In a merge the toggle does nothing,
    // and the reload then puts the popover back to the state that holds.
    if (normalized != isNormalized())
        toggleNormalized();
    popover->reloadData();
}

TSTextFilterPtr TSTextFileProcessing::textRepresentationPopoverCurrentFilter(TSLTextRepresentationViewController *)
{
    const TSDocument *document = this->document();
    return document ? document->comparisonSettings().textFilter() : nullptr;
}

std::optional<QList<TSTextFilterPtr>>
TSTextFileProcessing::textRepresentationPopoverAvailableFilters(TSLTextRepresentationViewController *popover)
{
    // No value, as opposed to an empty list, tells the popover that there are no filters at all.
    // Otherwise custom filters come before presets, the same order as in the menu.
    if (!hasAvailableTextFilters())
        return std::nullopt;
    return textRepresentationPopoverCustomFilters(popover) + textRepresentationPopoverPresetFilters(popover);
}

QList<TSTextFilterPtr>
TSTextFileProcessing::textRepresentationPopoverCustomFilters(TSLTextRepresentationViewController *)
{
    return TSTextFilterManager::sharedTextFilterManager()->customFilters();
}

QList<TSTextFilterPtr>
TSTextFileProcessing::textRepresentationPopoverPresetFilters(TSLTextRepresentationViewController *)
{
    return TSTextFilterManager::sharedTextFilterManager()->presetFilters();
}

void TSTextFileProcessing::textRepresentationPopoverToggleFilter(const TSTextFilterPtr &filter,
                                                                 TSLTextRepresentationViewController *popover)
{
    toggleTextFilter(filter);
    popover->reloadData();
}

void TSTextFileProcessing::textRepresentationPopoverDisableAllFilters(TSLTextRepresentationViewController *popover)
{
    setTextFilter(nullptr);
    popover->reloadData();
}

void TSTextFileProcessing::textRepresentationPopoverEditFilters(TSLTextRepresentationViewController *popover)
{
    popover->closePopover();
    TSLTextFiltersWindowController::showTextFiltersWindow();
}

void TSTextFileProcessing::updateProcessingIcon()
{
    if (!m_representationsControl)
        return;
    const TSDocument *document = this->document();
    m_representationsControl->segmentAtIndex(0)->setButtonImage(
        TSToolbarViewController::toolbarImageWithName(QStringLiteral("BottomToolbar/Text/FileProcessing")));
    // One segment stands for both options: normalised without a filter, or filtered without
    // normalising, each turns it on.
    m_representationsControl->setState(isNormalized() || (document && document->comparisonSettings().textFilter()), 0);
}

bool TSTextFileProcessing::supportsNormalizing() const
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    return host && host->supportsNormalizing();
}

bool TSTextFileProcessing::isNormalized() const
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    return host && host->isNormalized();
}

// Asks the shared filter manager, so the answer does not depend on this layout or its document.
bool TSTextFileProcessing::hasAvailableTextFilters() const
{
    return !TSTextFilterManager::sharedTextFilterManager()->availableTextFilters().isEmpty();
}

bool TSTextFileProcessing::shouldIgnoreWhitespace() const
{
    const TSDocument *document = this->document();
    return document && document->comparisonSettings().ignoringWhitespace();
}

// Common path of the three setters. Without a document the change is dropped. The callback may
// outlive this call, so it holds guarded pointers to layout and document instead of this object,
// and gives up if either is gone.
void TSTextFileProcessing::changeProcessingOption(std::function<void(TSDocument &)> change)
{
    TSDocument *document = this->document();
    if (!document)
        return;
    TSFileArrayController *files = document->windows().activeFileArrayController();
    QPointer<TSTextABViewController> layout(&m_layout);
    QPointer<TSDocument> owner(document);
    const auto apply = [layout, owner, change = std::move(change)](bool proceed) {
        if (!layout || !owner)
            return;
        if (proceed)
            change(*owner);
        // A cancelled prompt still shows the values that hold.
        TSTextFileProcessing &processing = layout->fileProcessing();
        processing.updateProcessingIcon();
        // A click may already have flipped the segment, so it is set from the stored setting,
        // whether the change was made or refused.
        if (processing.m_ignoreWhitespaceControl)
            processing.m_ignoreWhitespaceControl->setState(owner->comparisonSettings().ignoringWhitespace(), 0);
    };
    // Without an active file controller there are no edits to ask about, and the change is applied
    // at once.
    if (files)
        files->promptToSaveChangesIfNeeded(apply);
    else
        apply(true);
}

void TSTextFileProcessing::setShouldIgnoreWhitespace(bool ignore)
{
    if (ignore == shouldIgnoreWhitespace())
        return;
    // The option is stored before the diffs are invalidated, so a comparison started by the
    // invalidation reads the new value.
    changeProcessingOption([ignore](TSDocument &document) {
        document.comparisonSettings().setIgnoringWhitespace(ignore);
        document.invalidateDiffs();
    });
}

void TSTextFileProcessing::setNormalized(bool normalized)
{
    if (normalized == isNormalized())
        return;
    QPointer<TSTextABViewController> layout(&m_layout);
    changeProcessingOption([layout, normalized](TSDocument &document) {
        // The host is looked up again when the change runs, not when it was requested, since the
        // prompt comes in between.
        if (TSTextScopeDataControllerHost *host = layout ? layout->scopeDataHost() : nullptr)
            host->setNormalized(normalized);
        document.invalidateDiffs();
    });
}

// A null filter means no filtering. There is no test for an equal value, so each call goes through
// the prompt and invalidates the diffs.
void TSTextFileProcessing::setTextFilter(const TSTextFilterPtr &filter)
{
    changeProcessingOption([filter](TSDocument &document) {
        document.comparisonSettings().setTextFilter(filter);
        document.invalidateDiffs();
    });
}

// Stops early if the edited filter is not part of the current one, or if the edit makes no
// significant difference to the old version. A null old filter counts as a change. Otherwise the
// edited filter is swapped into the current one and the result is set like any other, save prompt
// included.
void TSTextFileProcessing::customFilterDidChange(const TSTextFilterPtr &filter, const TSTextFilterPtr &oldFilter)
{
    const TSDocument *document = this->document();
    const TSTextFilterPtr current = document ? document->comparisonSettings().textFilter() : nullptr;
    if (!current || !filter || !current->containsFilter(*filter))
        return;
    if (oldFilter && !filter->hasSignificantChangesComparedTo(*oldFilter))
        return;
    setTextFilter(current->textFilterByUpdatingFilter(filter));
}

// With no filter set, toggling F1 sets F1 alone; toggling F2 then appends it to F1; toggling F1
// again takes it out of the combination.
void TSTextFileProcessing::toggleTextFilter(const TSTextFilterPtr &filter)
{
    const TSDocument *document = this->document();
    if (!document || !filter)
        return;
    const TSTextFilterPtr current = document->comparisonSettings().textFilter();
    if (!current)
        setTextFilter(filter);
    else if (current->containsFilter(*filter))
        setTextFilter(current->textFilterByRemovingFilter(filter));
    else
        setTextFilter(current->textFilterByAppendingFilter(filter));
}

void TSTextFileProcessing::fillRepresentationsMenu(QMenu *menu)
{
    // The menu is built anew on each call, so check marks show the state at that moment and must
    // be refreshed by filling it again.
    menu->clear();
    QAction *normalize = menu->addAction(TSTextABViewController::tr("Normalize JSON"));
    normalize->setProperty("action", QByteArray("toggleNormalizeAction"));
    normalize->setCheckable(true);
    normalize->setChecked(isNormalized());
    normalize->setEnabled(supportsNormalizing());
    QPointer<TSTextABViewController> layout(&m_layout);
    // The menu may outlive the layout, so the items hold a guarded pointer and do nothing once it
    // is gone.
    QObject::connect(normalize, &QAction::triggered, menu, [layout] {
        if (layout)
            layout->fileProcessing().toggleNormalized();
    });
    if (!hasAvailableTextFilters())
        return;
    const TSDocument *document = this->document();
    const TSTextFilterPtr current = document ? document->comparisonSettings().textFilter() : nullptr;
    menu->addSeparator();
    QAction *none = menu->addAction(TSTextABViewController::tr("No Filter"));
    none->setCheckable(true);
    none->setChecked(!current);
    QObject::connect(none, &QAction::triggered, menu, [layout] {
        if (layout)
            layout->fileProcessing().setTextFilter(nullptr);
    });
    const auto addFilters = [&](const QString &header, const QList<TSTextFilterPtr> &filters) {
        // An empty group gets no header.
        if (filters.isEmpty())
            return;
        menu->addSection(header);
        for (const TSTextFilterPtr &filter : filters) {
            // Indented under its header.
            QAction *item = menu->addAction(QStringLiteral("    ") + filter->name());
            item->setToolTip(filter->notes());
            item->setCheckable(true);
            // Several filters can be checked at once, since the current filter may be a
            // combination.
            item->setChecked(current && current->containsFilter(*filter));
            // The filter is captured by copy, as the loop's reference is no longer valid when the
            // item is triggered.
            QObject::connect(item, &QAction::triggered, menu, [layout, filter] {
                if (layout)
                    layout->fileProcessing().toggleTextFilter(filter);
            });
        }
    };
    const TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    addFilters(TSTextABViewController::tr("User"), filters->customFilters());
    addFilters(TSTextABViewController::tr("Built-In"), filters->presetFilters());
    menu->addSeparator();
    QAction *edit = menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("pencil")),
                                    TSTextABViewController::tr("Edit Filters\u2026"));
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QObject::connect(edit, &QAction::triggered, menu, [] { TSLTextFiltersWindowController::showTextFiltersWindow(); });
}

void TSTextFileProcessing::toggleIgnoreWhitespace()
{
    // The merge test is made here and in toggleNormalized(), not in the setters, so a direct call
    // to a setter is not held back in a merge.
    if (!m_layout.isMergeDocument())
        setShouldIgnoreWhitespace(!shouldIgnoreWhitespace());
}

void TSTextFileProcessing::toggleNormalized()
{
    if (!m_layout.isMergeDocument())
        setNormalized(!isNormalized());
}

#pragma once

#include "TSLTextRepresentationViewController.h"
#include "TSTextFilter.h"

#include <QList>
#include <QPointer>

#include <functional>

class QMenu;
class QWidget;
class TSDocument;
class TSTextABViewController;
class TSToolbarSegmentedControl;

// The file processing of a two-file comparison shown by a text layout:
// ignoring whitespace, normalising JSON and the text filters, each asking to
// save unsaved edits of A or B first (a cancelled prompt keeps the option);
// the strip's Ignore Whitespace and File Processing buttons that show them,
// the representations popover under the latter, and the Processing submenu.
// Owned by its layout, to which the buttons send their actions; main thread only.
class TSTextFileProcessing final : public TSLTextRepresentationViewControllerDelegate
{
public:
    explicit TSTextFileProcessing(TSTextABViewController &layout);
    ~TSTextFileProcessing() override;

    // The two buttons, made by the layout with its other strip controls.
    void setControls(TSToolbarSegmentedControl *ignoreWhitespace, TSToolbarSegmentedControl *representations);
    TSToolbarSegmentedControl *ignoreWhitespaceControl() const;
    TSToolbarSegmentedControl *representationsControl() const;
    // The buttons that apply, for the strip's leading end; a popover shown as
    // its button left the strip comes back under it on a later turn.
    QList<QWidget *> toolbarItems();

    bool supportsNormalizing() const;
    bool isNormalized() const;
    // Text filters the document can apply.
    bool hasAvailableTextFilters() const;
    bool shouldIgnoreWhitespace() const;
    // The same value again does nothing, but for the text filter, which compares again.
    void setShouldIgnoreWhitespace(bool ignore);
    void setNormalized(bool normalized);
    void setTextFilter(const TSTextFilterPtr &filter);
    // Adds the filter to the document's filter, or takes it out when it is in.
    void toggleTextFilter(const TSTextFilterPtr &filter);
    // A user filter was edited: a comparison filtered by it is filtered again when it filters differently now.
    void customFilterDidChange(const TSTextFilterPtr &filter, const TSTextFilterPtr &oldFilter);
    // Outside a merge.
    void toggleIgnoreWhitespace();
    void toggleNormalized();
    // The Processing submenu: Normalize JSON, then No Filter and the user's and built-in filters.
    void fillRepresentationsMenu(QMenu *menu);
    // The File Processing segment is on while the texts are normalised or filtered.
    void updateProcessingIcon();

    // One popover per comparison, made on first use; it shows the state read
    // from here each time, so a change refused by a save prompt shows again as it was.
    void showRepresentationsPopover();
    TSLTextRepresentationViewController *representationsPopover() const { return m_representationsPopover; }
    bool isRepresentationsPopoverShown() const;
    // Set while the popover was shown as its control left the strip: it
    // moves under the control once the strip's leading items are built
    // again, also by the layout that replaces this one.
    bool shouldRestoreRepresentationsPopover() const { return m_shouldRestoreRepresentationsPopover; }
    void toolbarWillRemoveItem(QWidget *item);
    // A layout switch hands a shown popover to the new layout (null when
    // none is shown); the former layout no longer answers it.
    TSLTextRepresentationViewController *takeShownRepresentationsPopover();
    void adoptShownRepresentationsPopover(TSLTextRepresentationViewController *popover);

    // TSLTextRepresentationViewControllerDelegate
    bool textRepresentationPopoverSupportsNormalizing(TSLTextRepresentationViewController *) override;
    bool textRepresentationPopoverIsNormalized(TSLTextRepresentationViewController *) override;
    void textRepresentationPopoverSetNormalized(bool normalized, TSLTextRepresentationViewController *popover) override;
    TSTextFilterPtr textRepresentationPopoverCurrentFilter(TSLTextRepresentationViewController *) override;
    std::optional<QList<TSTextFilterPtr>>
    textRepresentationPopoverAvailableFilters(TSLTextRepresentationViewController *popover) override;
    QList<TSTextFilterPtr> textRepresentationPopoverCustomFilters(TSLTextRepresentationViewController *) override;
    QList<TSTextFilterPtr> textRepresentationPopoverPresetFilters(TSLTextRepresentationViewController *) override;
    void textRepresentationPopoverToggleFilter(const TSTextFilterPtr &filter,
                                               TSLTextRepresentationViewController *popover) override;
    void textRepresentationPopoverDisableAllFilters(TSLTextRepresentationViewController *popover) override;
    void textRepresentationPopoverEditFilters(TSLTextRepresentationViewController *popover) override;

private:
    TSDocument *document() const;
    // Runs the change once unsaved edits are saved (or at once without any);
    // the buttons show the values that hold afterwards either way.
    void changeProcessingOption(std::function<void(TSDocument &)> change);

    TSTextABViewController &m_layout;
    QPointer<TSToolbarSegmentedControl> m_ignoreWhitespaceControl;
    QPointer<TSToolbarSegmentedControl> m_representationsControl;
    QPointer<TSLTextRepresentationViewController> m_representationsPopover;
    bool m_shouldRestoreRepresentationsPopover = false;
};

#pragma once

#include "TSTextScopeContainerView.h"
#include "TSTextToolbarViewControllerDelegate.h"
#include "VLSide.h"

#include <QPointer>

#include <array>

class QByteArray;
class QString;
class TSTextScopeViewController;
class TSToolbarSegmentedControl;

// The text scope's bottom toolbar: the strip made when the scope's view
// loads, the items it asks of the layout shown (the merge-choice control, the
// Edit buttons of a two-file comparison, the base buttons of a merge with a
// base), and its validation as the texts, the choices and the focus change.
// The strip's controls send their actions to the scope. Owned by its text
// scope controller; main thread only.
class TSTextScopeBottomToolbar final : public TSTextToolbarViewControllerDelegate
{
public:
    explicit TSTextScopeBottomToolbar(TSTextScopeViewController &scope);
    ~TSTextScopeBottomToolbar();

    // The strip in the container's toolbar slot, shown unless reader mode is on.
    void make(TSTextScopeContainerView *container);
    // Made when the view loads; null before.
    TSTextToolbarViewController *controller() const;
    // Reader mode hides the strip. It stands under the panes, not over them,
    // so the panes need no bottom inset to keep their last line in view.
    void readerModeDidChange();
    // The strip asks the layout shown for its items again.
    void reload();
    // The strip's items enabled as they apply now.
    void validate();

    // TSTextToolbarViewControllerDelegate
    // The layout's view options, ignore whitespace and file processing.
    QList<QWidget *> leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    // The merge-choice control, and the layout's own centre items.
    QList<QWidget *> centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    // The layout's change stepper.
    QList<QWidget *> trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    void toolbarControllerWillRemoveItem(TSTextToolbarViewController *toolbar, QWidget *item) override;

private:
    TSToolbarSegmentedControl *newEditButton(const QString &label, const QByteArray &action);
    TSToolbarSegmentedControl *newButton(const QString &label, const QString &alternateLabel, const QString &image,
                                         const QByteArray &action);

    TSTextScopeViewController &m_scope;
    QPointer<TSTextScopeContainerView> m_container;
    QPointer<TSTextToolbarViewController> m_controller;
    // A changeset item's strip leaves out the merge choices while neither side
    // can be written, which is known only once both texts are read.
    bool m_leavesOutMergeChoices = false;
    // The Edit buttons, by side.
    std::array<QPointer<TSToolbarSegmentedControl>, 2> m_editButtons;
};

#pragma once

#include "TSToolbarDelegate.h"
#include "TSToolbarViewController.h"

#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class TSScopeViewController;
class TSTextScopeContainerView;
class TSTextToolbarViewControllerDelegate;
class TSToolbarSegmentedControl;

// The bottom toolbar of a text comparison or merge: it builds the
// merge-choice control (a menu at each end, choose A, reset, choose B, with
// Alt giving "Keep Both" or "Choose Both") and its two drop-down menus,
// keeps the control's titles in step with the Unified layout, and asks its
// delegate (the text scope) for the strip's items whenever the strip
// reloads. The scope owns it, is the target of the merge-choice control and
// sets itself as delegate before the view loads. Main thread only.
class TSTextToolbarViewController : public TSToolbarViewController, public TSToolbarDelegate
{
    Q_OBJECT

public:
    enum MergeSegmentTag : int {
        LeftDropDownTag = 1000,
        ChooseATag = 1001,
        ResetTag = 1002,
        ChooseBTag = 1003,
        RightDropDownTag = 1004
    };
    static constexpr const char *ChooseAllFromATitle = "Choose All from A";
    static constexpr const char *ChooseAllFromBTitle = "Choose All from B";

    explicit TSTextToolbarViewController(QObject *parent = nullptr);
    ~TSTextToolbarViewController() override;

    // A new strip of the scope (its child), with the delegate set, in the
    // container's toolbar slot and filled with the delegate's items.
    template <typename Scope>
    static TSTextToolbarViewController *installStrip(Scope *scope, TSTextToolbarViewControllerDelegate *delegate,
                                                     TSTextScopeContainerView *container)
    {
        auto *toolbar = new TSTextToolbarViewController(scope);
        toolbar->setScope(scope);
        toolbar->setDelegate(delegate);
        scope->addChildViewController(toolbar);
        toolbar->placeInContainer(container);
        return toolbar;
    }

    // The title of a merge-choice segment; empty for the menu ends and the reset segment.
    static QString standardMergeControlTitleForSegment(int tag, bool isAlternate, bool is3UpScope,
                                                       bool isUnifiedLayout);
    // The merge-choice control: drop-downs (when asked), choose A, reset, choose B.
    // The reset segment is always made, whatever hasReset says.
    static TSToolbarSegmentedControl *standardMergeControlWithTarget(QObject *target, bool hasReset, bool hasAlternates,
                                                                     bool is3UpScope, bool hasLeftRightDropDowns);

    TSScopeViewController *scope() const;
    void setScope(TSScopeViewController *scope);
    TSTextToolbarViewControllerDelegate *delegate() const { return m_delegate; }
    // Must be set before the view loads.
    void setDelegate(TSTextToolbarViewControllerDelegate *delegate) { m_delegate = delegate; }

    TSToolbarSegmentedControl *mergeChoiceSegmentedControl();
    QMenu *mergeChoiceLeftDropDownMenu();
    QMenu *mergeChoiceRightDropDownMenu();
    bool mergeButtonsToUseUnifiedVariants() const { return m_mergeButtonsToUseUnifiedVariants; }
    void setMergeButtonsToUseUnifiedVariants(bool unified);

    // Into the container's toolbar slot, then filled from the delegate.
    void placeInContainer(TSTextScopeContainerView *container);

    // Pop the drop-down menus up under the sender.
    void showLeftMenu(QWidget *sender);
    void showRightMenu(QWidget *sender);
    // Rebuild a drop-down menu; another menu is left alone.
    void menuNeedsUpdate(QMenu *menu);
    void mergeChoiceLeftDropDownMenuNeedsUpdate(QMenu *menu);
    void mergeChoiceRightDropDownMenuNeedsUpdate(QMenu *menu);
    // A new "New Merge from Comparison" item for the document controller.
    QAction *newComparisonItem() const;

    // TSToolbarDelegate
    std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *) override;
    std::optional<QList<QWidget *>> centerItemsForToolbar(TSToolbarView *) override;
    std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *) override;
    void toolbarWillRemoveItem(TSToolbarView *, QWidget *item) override;

protected:
    void viewDidLoad() override;

private:
    bool scopeIsTextScope() const;
    bool scopeIs3Up() const;
    void rebuildDropDownMenu(QMenu *menu, bool left);
    void popUpDropDownMenu(QMenu *menu, QWidget *sender, QPoint offset);

    QPointer<TSScopeViewController> m_scope;
    TSTextToolbarViewControllerDelegate *m_delegate = nullptr;
    bool m_mergeButtonsToUseUnifiedVariants = false;
    QPointer<TSToolbarSegmentedControl> m_mergeChoiceSegmentedControl;
    QPointer<QMenu> m_mergeChoiceLeftDropDownMenu;
    QPointer<QMenu> m_mergeChoiceRightDropDownMenu;
};

#pragma once

#include "TSLJumpToLineViewControllerDelegate.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QAction;
class TSLJumpToLineViewController;
class TSTextFindBar;
class TSTextScopeContainerView;
class TSTextScopeViewController;
class TSTextSearchViewController;
class VLTextView;

// The text scope's find bar and jump-to-line panel: the find commands by
// their tags, the search's texts after an edit, which text a pane's search
// reads, and the panel's picker by the layout shown. Owned by its text scope
// controller, whose layout it searches; main thread only.
class TSTextScopeFind final : public QObject, public TSLJumpToLineViewControllerDelegate
{
    Q_OBJECT

public:
    explicit TSTextScopeFind(TSTextScopeViewController &scope);
    ~TSTextScopeFind();

    // The find bar in the container and the jump-to-line panel, made once the scope's view has loaded.
    void makeTools(TSTextScopeContainerView *container);
    TSTextSearchViewController *searchViewController() const;
    TSLJumpToLineViewController *jumpToLineViewController() const;
    // The find bar has finished appearing (and not yet finished hiding).
    bool isSearchViewVisible() const;
    // The find commands by the sending menu item's tag (1 show the bar, 2
    // next, 3 previous, 7 search the selection); other senders are ignored.
    Q_INVOKABLE void performFindPanelAction(QObject *sender);
    // Hides the find bar, ends the search and hides the layout's results.
    void hideFindPanel();
    Q_INVOKABLE void hideFindPanelAction(QObject * = nullptr) { hideFindPanel(); }
    // A new comparison was presented: the open find bar searches its string again.
    void updateSearchIfNeeded();
    // The find bar searches the texts the layout shows: one, two or a merge's.
    void updateSearchViewMode();
    // The texts the panes show now, as the search reads them.
    void passPaneTextsToSearch();
    // The panel over the scope, offering the texts of the layout shown.
    void presentJumpToLine();
    Q_INVOKABLE void jumpToLineAction(QObject * = nullptr) { presentJumpToLine(); }
    // The search source of the text a pane of the layout shows: the merged
    // text beside the unified one is source 4; none for a view of no pane.
    std::optional<qulonglong> searchSourceForTextView(const VLTextView *textView) const;
    // Whether a find item can act: show, next and previous always; searching
    // the selection while a pane of this scope holds selected text.
    bool validateFindItem(QAction *item) const;
    // Two-file layouts (indexes 0 to 2) offer A and B, the three-pane merge
    // layouts A, merged and B, the unified merge layout A, B and merged.
    static TSLJumpToLinePickerMode jumpToLinePickerModeForLayoutIndex(qint64 layoutIndex);

    // TSLJumpToLineViewControllerDelegate
    void jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination) override;
    void jumpToLineViewControllerDismissed() override;

private:
    TSTextScopeViewController &m_scope;
    QPointer<TSTextSearchViewController> m_searchViewController;
    QPointer<TSLJumpToLineViewController> m_jumpToLineViewController;
    QPointer<TSTextFindBar> m_findBar;
};

#pragma once

#include "TSTextSearchControllerResultsPresenter.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TSTextABViewController;
class TSTextSearchController;
class TSTextViewController;

// A layout's share of the scope's text search: each pane follows the results
// list of its own text, and the pane of the text the search's source names
// shows its results while the others are dimmed. Owned by its layout, it is
// the search controller's results presenter while the layout is shown; main
// thread only.
class TSTextLayoutSearch final : public QObject, public TSTextSearchControllerResultsPresenter
{
    Q_OBJECT

public:
    explicit TSTextLayoutSearch(TSTextABViewController &layout);

    TSTextSearchController *textSearchController() const;
    // Null stops following the former controller's results.
    void setTextSearchController(TSTextSearchController *controller);
    // The pane that shows the text of a search source (0 A, 1 B, 2 and 4 the
    // merged text, 3 the unified text); null when the layout shows no such text.
    TSTextViewController *textViewControllerForSearchSource(qulonglong source) const;
    bool anyPaneHasSearchResults() const;

    // The pane of the current source, or, with none, the last pane, proposes.
    QVariant proposedSelectionForSearchResults(const QVariantList &results) override;
    QVariant proposedSelectionForSearchResults(const QVariantList &results,
                                               TSTextViewController *textViewController) override;
    // With no result in any pane, the results are hidden instead.
    void showSearchResults() override;
    void hideSearchResults() override;

signals:
    // The panes show results, or stopped showing them: a layout that draws between its panes follows.
    void searchResultsShown();
    void searchResultsHidden();

private:
    void stopFollowingTextSearchController();
    void scrollToCurrentSearchResult(TSTextViewController *pane);

    TSTextABViewController &m_layout;
    QPointer<TSTextSearchController> m_textSearchController;
    QList<QMetaObject::Connection> m_textSearchConnections;
};

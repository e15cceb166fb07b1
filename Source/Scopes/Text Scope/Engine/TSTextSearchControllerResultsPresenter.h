#pragma once

#include <QVariant>
#include <QVariantList>

class TSTextViewController;

// What a layout that shows searchable texts does for the text search
// controller: it proposes which result to select after a new search and
// shows or hides the results in its panes. Results are QVariantLists of
// VLRange values of one text. Main thread only.
class TSTextSearchControllerResultsPresenter
{
public:
    virtual ~TSTextSearchControllerResultsPresenter() = default;

    // The result to select in the current text after a new search (a VLRange
    // value), or an invalid QVariant: the layouts answer with the pane that
    // shows the current text.
    virtual QVariant proposedSelectionForSearchResults(const QVariantList &results) = 0;
    // The first result that is not before the pane's first visible character;
    // an invalid QVariant when there is none.
    virtual QVariant proposedSelectionForSearchResults(const QVariantList &results,
                                                       TSTextViewController *textViewController)
        = 0;
    // Shows the current text's results and dims the other panes; with no
    // result in any pane, hides them instead.
    virtual void showSearchResults() = 0;
    virtual void hideSearchResults() = 0;
};

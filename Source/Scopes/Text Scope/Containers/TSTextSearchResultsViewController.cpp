/*
 * Makes a search results overlay the controller's view; the static cast holds as long as
 * loadView() alone sets that view.
 */
#include "TSTextSearchResultsViewController.h"

#include "TSTextSearchResultsView.h"

TSTextSearchResultsViewController::TSTextSearchResultsViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSTextSearchResultsView *TSTextSearchResultsViewController::searchResultsView()
{
    return static_cast<TSTextSearchResultsView *>(view());
}

void TSTextSearchResultsViewController::loadView()
{
    setView(new TSTextSearchResultsView);
}

#pragma once

#include "TSViewController.h"

class TSTextSearchResultsView;

// Owns one search results overlay (TSTextSearchResultsView) for a pane that
// shows a search. Main thread only.
class TSTextSearchResultsViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSTextSearchResultsViewController(QObject *parent = nullptr);

    TSTextSearchResultsView *searchResultsView();

protected:
    void loadView() override;
};

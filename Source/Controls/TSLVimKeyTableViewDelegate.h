#pragma once

#include <QList>

class TSLVimKeyTableView;

// What a vim-key table asks of its delegate: opening or removing the selected
// rows, a click on the row already selected, and whether a proposed row may
// be selected. Every operation is optional: the defaults do nothing and
// accept every proposal. Main thread only.
class TSLVimKeyTableViewDelegate
{
public:
    virtual ~TSLVimKeyTableViewDelegate() = default;

    virtual void openSelectedItem(TSLVimKeyTableView &) { }
    virtual void removeSelectedItem(TSLVimKeyTableView &) { }
    virtual void tableViewDidReselectRow(TSLVimKeyTableView &, int) { }
    // The rows that become selected for the proposed ones.
    virtual QList<int> tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &, const QList<int> &proposed)
    {
        return proposed;
    }
};

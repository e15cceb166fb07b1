#pragma once

class QAbstractItemView;

// The settings every history list shares (the file history and the commit
// lists): no header, no alternating rows, no selection highlight of the
// view's own (the rows draw it), rows 70 points high, one selection at most,
// columns that neither move nor resize, the last one taking the width. Qt
// has no floating group rows with a backdrop behind them, so nothing needs
// clearing behind header rows. Main thread only.
class TSLGitHistoryTableViewConfiguration
{
public:
    static constexpr int RowHeight = 70;

    TSLGitHistoryTableViewConfiguration() = delete;

    // Tables and trees get their headers' settings too.
    static void applyDefaultsToTableView(QAbstractItemView &view);
};

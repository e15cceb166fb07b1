#pragma once

class TSFolderOutlineView;
class TSFolderViewController;

// The columns of a folder side's outline: their first widths, the date format
// following the Date column's width, the width the other side's outline gives
// a column, and the sort the header shows and sets (a click on Name, Date or
// Size sorts both sides by it; State does nothing). Owned by the folder view
// controller of its side; main thread only.
class TSFolderSideColumns
{
public:
    explicit TSFolderSideColumns(TSFolderViewController &side);

    // Sizes the outline's columns and follows its header's clicks and resizes.
    void attach(TSFolderOutlineView *outline);
    void reflectDataSourceSort(TSFolderOutlineView *outline);
    void sortByColumn(int column);
    // The other side's outline resized a column: this one takes the same width.
    void otherOutlineColumnDidResize(int column, int width);

private:
    void columnDidResize(int column, int width);

    TSFolderViewController &m_side;
};

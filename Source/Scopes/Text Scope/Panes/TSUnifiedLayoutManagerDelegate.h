#pragma once

#include <QColor>

class TSTextLayoutManager;

// The unified layout manager's extra question, asked of its delegate
// besides the layout manager's own: the colour of the line between the two
// sides of a change. Main thread only.
class TSUnifiedLayoutManagerDelegate
{
public:
    virtual ~TSUnifiedLayoutManagerDelegate() = default;

    virtual QColor divisionLineColorForLayoutManager(TSTextLayoutManager *layoutManager) = 0;
};

#pragma once

#include <QList>

#include <functional>

// Additions to arrays: mapping and grouping helpers. Header-only templates;
// reentrant.

// Splits `elements` into runs of neighbours for which belongsWithPrevious(previous,
// current) holds and appends, in order, what mapGroup returns for every run
// (singletons included). mapGroup receives a working group that is emptied
// afterwards.
template <typename T, typename GroupTest, typename GroupMap>
QList<T> vl_mapGroupsByBlock(const QList<T> &elements, GroupTest belongsWithPrevious, GroupMap mapGroup)
{
    QList<T> output;
    QList<T> group;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0 && !belongsWithPrevious(elements[i - 1], elements[i])) {
            output.append(mapGroup(group));
            group.clear();
        }
        group.append(elements[i]);
    }
    if (!group.isEmpty())
        output.append(mapGroup(group));
    return output;
}

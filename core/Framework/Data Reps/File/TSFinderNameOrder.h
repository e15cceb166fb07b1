#pragma once

#include <QCollatorSortKey>
#include <QList>
#include <QString>

#include <vector>

// The file-browser order of finderCompare() for many names at once. Each
// name's collation key is made once, so sorting n names costs n collations and
// n log n comparisons of keys instead of n log n collations. Reentrant.
class TSFinderNameOrder
{
public:
    explicit TSFinderNameOrder(QList<QString> names);

    // The sign of finderCompare() of the names at the two indexes.
    int compare(qsizetype a, qsizetype b) const;
    // The indexes of the names in that order, names that compare equal in their given order.
    std::vector<qsizetype> sortedIndexes() const;

private:
    QList<QString> m_names;
    // Whether each name is ASCII: two such names compare without regard to
    // case by folding A to Z alone, without the Unicode tables.
    std::vector<bool> m_ascii;
    // Empty where the locale has no collation (the C locale), which compares plainly.
    std::vector<QCollatorSortKey> m_keys;
};

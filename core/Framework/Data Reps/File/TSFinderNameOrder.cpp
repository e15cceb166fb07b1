#include "TSFinderNameOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

static int sign(int value)
{
    return (value > 0) - (value < 0);
}

TSFinderNameOrder::TSFinderNameOrder(QList<QString> names) : m_names(std::move(names))
{
    // The C locale's collator compares without keys, and its keys would not
    // follow its comparison.
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return;
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_keys.reserve(size_t(m_names.size()));
    for (const QString &name : std::as_const(m_names))
        m_keys.push_back(collator.sortKey(name));
}

int TSFinderNameOrder::compare(qsizetype a, qsizetype b) const
{
    // Without keys (the C locale) the collation is the plain comparison
    // without regard to case, which the line below makes.
    if (!m_keys.empty()) {
        if (const int order = m_keys[size_t(a)].compare(m_keys[size_t(b)]))
            return sign(order);
    }
    // The ties of the collation, as finderCompare() breaks them.
    if (const int order = QString::compare(m_names.at(a), m_names.at(b), Qt::CaseInsensitive))
        return sign(order);
    return sign(QString::compare(m_names.at(a), m_names.at(b), Qt::CaseSensitive));
}

std::vector<qsizetype> TSFinderNameOrder::sortedIndexes() const
{
    std::vector<qsizetype> indexes(size_t(m_names.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    std::stable_sort(indexes.begin(), indexes.end(), [this](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    return indexes;
}

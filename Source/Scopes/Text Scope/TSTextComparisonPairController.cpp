/*
 * Holds the pairs of a comparison, publishes them as the controller's content and derives one list
 * of A items and one of B items from them. Each side's list is built on its first request and kept
 * until the pairs are set again.
 */
#include "TSTextComparisonPairController.h"

#include "VLComparisonIndex.h"

void TSTextComparisonPairController::setComparisonPairs(const PairList &pairs)
{
    // Both lists go before the new pairs come in, so a reference that itemsA() or itemsB()
    // returned earlier must not be used after this.
    m_itemsA.reset();
    m_itemsB.reset();
    m_itemPairs = pairs;
    QVariantList content;
    content.reserve(pairs.size());
    for (const auto &pair : pairs)
        content.append(QVariant::fromValue(pair));
    setContent(content);
}

static TSTextComparisonPairController::ItemList itemsOf(const TSTextComparisonPairController::PairList &pairs,
                                                        bool sideA)
{
    TSTextComparisonPairController::ItemList items;
    items.reserve(pairs.size());
    for (const auto &pair : pairs)
        items.append(sideA ? pair->itemA() : pair->itemB());
    return items;
}

const TSTextComparisonPairController::ItemList &TSTextComparisonPairController::itemsA() const
{
    if (!m_itemsA)
        m_itemsA = itemsOf(m_itemPairs, true);
    return *m_itemsA;
}

const TSTextComparisonPairController::ItemList &TSTextComparisonPairController::itemsB() const
{
    if (!m_itemsB)
        m_itemsB = itemsOf(m_itemPairs, false);
    return *m_itemsB;
}

TSTextComparisonPairController::ItemList
TSTextComparisonPairController::itemsWithComparisonIndex(const QString &comparisonIndex) const
{
    return VLComparisonIndexIsA(comparisonIndex) ? itemsA() : itemsB();
}

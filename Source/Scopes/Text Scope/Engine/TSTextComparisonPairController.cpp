/*
 * Holds comparison pairs and derives from them, on first read, one item list for each side.
 * Setting new pairs drops both lists and gives the base class a closure that wraps the pairs only
 * on demand.
 */
#include "TSTextComparisonPairController.h"

#include "VLComparisonIndex.h"

void TSTextComparisonPairController::setComparisonPairs(const PairList &pairs)
{
    m_itemsA.reset();
    m_itemsB.reset();
    // Must be replaced before the closure is handed over: the closure reads this member when it
    // runs, not a copy taken now.
    m_itemPairs = pairs;
    // The pairs are read through the typed lists; a variant for each (a heap
    // block apiece) is made only if something asks for the arranged objects.
    setContentMadeWhenRead([this] {
        QVariantList content;
        content.reserve(m_itemPairs.size());
        for (const auto &pair : m_itemPairs)
            content.append(QVariant::fromValue(pair));
        return content;
    });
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
    // An engaged but empty list counts as built, so having no pairs causes no rebuilding; a list
    // given to setItemsA is likewise returned as it is.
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

/*
 * Remembers which outline rows are open, in a hash from a row's key to true. The overloads that
 * take a row build its key and pass it to those that take a key, so rows with equal keys share one
 * state.
 */
#include "TSFolderExpansionState.h"

#include "TSFolderScopeRowData.h"

bool TSFolderExpansionState::isExpandedForKey(const TSMergeChoiceKey &key) const
{
    return expandedValueForKey(key).value_or(false);
}

void TSFolderExpansionState::setExpanded(bool expanded, const TSMergeChoiceKey &key)
{
    // setExpansionState is not held back by the restoring flag, so a whole state can still be put
    // in place during a restore.
    if (key.isEmpty() || m_restoring)
        return;
    // Collapsing removes the entry instead of storing false, so a lookup afterwards gives nothing,
    // which isExpandedForKey reads as false.
    if (expanded)
        m_expansionState.insert(key, true);
    else
        m_expansionState.remove(key);
}

std::optional<bool> TSFolderExpansionState::expandedValueForKey(const TSMergeChoiceKey &key) const
{
    if (key.isEmpty())
        return std::nullopt;
    const auto found = m_expansionState.constFind(key);
    if (found == m_expansionState.cend())
        return std::nullopt;
    return *found;
}

bool TSFolderExpansionState::isExpandedForRowItem(const TSFolderScopeRowData *row) const
{
    // A null row counts as collapsed.
    return row && isExpandedForKey(TSMergeChoiceKey::keyWithRowData(*row));
}

void TSFolderExpansionState::setExpanded(bool expanded, const TSFolderScopeRowData *row)
{
    if (row)
        setExpanded(expanded, TSMergeChoiceKey::keyWithRowData(*row));
}

std::optional<bool> TSFolderExpansionState::expandedValueForRowItem(const TSFolderScopeRowData *row) const
{
    if (!row)
        return std::nullopt;
    return expandedValueForKey(TSMergeChoiceKey::keyWithRowData(*row));
}

QString TSFolderExpansionState::description() const
{
    if (m_expansionState.isEmpty())
        return QStringLiteral("<TSFolderExpansionState: empty>");
    QString text = QStringLiteral("<TSFolderExpansionState: 0x%1, expansionState: {\n").arg(quintptr(this), 0, 16);
    for (auto entry = m_expansionState.cbegin(); entry != m_expansionState.cend(); ++entry)
        text += QStringLiteral("\t%1 : %2\n")
                    .arg(entry.key().description(), entry.value() ? QStringLiteral("1") : QStringLiteral("0"));
    return text + QStringLiteral("}>");
}

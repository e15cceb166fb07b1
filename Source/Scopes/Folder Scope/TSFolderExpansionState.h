#pragma once

#include "TSMergeChoiceKey.h"

#include <QHash>
#include <QString>

#include <optional>

class TSFolderScopeRowData;

// Which rows of a folder comparison's outline are expanded, kept by the
// items each row stands for (TSMergeChoiceKey), so that the same folders
// open again after the rows are regenerated, filtered or sorted. Only
// expanded rows have an entry. While restoring() is set, every change is
// ignored: the outline's own notices during a restore must not rewrite the
// state being restored. Kept by the folder scope data controller; main thread.
class TSFolderExpansionState
{
public:
    bool restoring() const { return m_restoring; }
    void setRestoring(bool restoring) { m_restoring = restoring; }
    const QHash<TSMergeChoiceKey, bool> &expansionState() const { return m_expansionState; }
    void setExpansionState(const QHash<TSMergeChoiceKey, bool> &state) { m_expansionState = state; }

    // False for an empty key and for a key without an entry.
    bool isExpandedForKey(const TSMergeChoiceKey &key) const;
    void setExpanded(bool expanded, const TSMergeChoiceKey &key);
    // Nothing for a row never recorded as expanded.
    std::optional<bool> expandedValueForKey(const TSMergeChoiceKey &key) const;

    bool isExpandedForRowItem(const TSFolderScopeRowData *row) const;
    void setExpanded(bool expanded, const TSFolderScopeRowData *row);
    std::optional<bool> expandedValueForRowItem(const TSFolderScopeRowData *row) const;

    QString description() const;

private:
    bool m_restoring = false;
    QHash<TSMergeChoiceKey, bool> m_expansionState;
};

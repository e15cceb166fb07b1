#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <memory>

class TSFileSystemItemRep;
class TSFolderScopeRowData;

// The key under which a folder row's staged merge item and expansion are
// kept: the row's item of side A and item of side B (a missing one left
// out), sorted by their URL's path, so that the key does not depend on which
// side each item is on and survives every regeneration of the rows (items
// compare by directory flag, root flag and URL). A value; reentrant.
class TSMergeChoiceKey
{
public:
    using FileReps = QList<std::shared_ptr<TSFileSystemItemRep>>;

    TSMergeChoiceKey() = default;

    static TSMergeChoiceKey keyWithFileReps(FileReps fileReps);
    static TSMergeChoiceKey keyWithRowData(const TSFolderScopeRowData &row);

    const FileReps &fileReps() const { return m_fileReps; }
    bool isEmpty() const { return m_fileReps.isEmpty(); }

    // The exclusive or of the items' hashes; 0 for no item.
    size_t hash() const;
    bool operator==(const TSMergeChoiceKey &other) const;
    bool operator!=(const TSMergeChoiceKey &other) const { return !(*this == other); }
    // "<TSMergeChoiceKey: 0x… a.txt, a.txt>".
    QString description() const;

private:
    FileReps m_fileReps;
};

inline size_t qHash(const TSMergeChoiceKey &key, size_t seed = 0)
{
    return key.hash() ^ seed;
}

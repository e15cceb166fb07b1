/*
 * Builds a folder row's key from its items and compares, hashes and describes it. Both factories
 * end in keyWithFileReps, whose null-free, path-sorted list the other methods rely on.
 */
#include "TSMergeChoiceKey.h"

#include "TSFileSystemItemRep.h"
#include "TSFolderScopeRowData.h"

#include <QStringList>

#include <algorithm>

TSMergeChoiceKey TSMergeChoiceKey::keyWithFileReps(FileReps fileReps)
{
    // Nulls go first, since the sort, hash() and operator== dereference every item.
    fileReps.removeAll(nullptr);
    std::stable_sort(fileReps.begin(), fileReps.end(),
                     [](const auto &left, const auto &right) { return left->url().path() < right->url().path(); });
    TSMergeChoiceKey key;
    key.m_fileReps = std::move(fileReps);
    return key;
}

TSMergeChoiceKey TSMergeChoiceKey::keyWithRowData(const TSFolderScopeRowData &row)
{
    return keyWithFileReps({row.fileRepA(), row.fileRepB()});
}

size_t TSMergeChoiceKey::hash() const
{
    size_t combined = 0;
    // Exclusive or ignores order, and equal hashes cancel: 5 ^ 3 is 6, but 5 ^ 5 is 0, like the
    // empty key, from which operator== differs by size.
    for (const auto &rep : m_fileReps)
        combined ^= rep->hash();
    return combined;
}

bool TSMergeChoiceKey::operator==(const TSMergeChoiceKey &other) const
{
    if (m_fileReps.size() != other.m_fileReps.size())
        return false;
    for (qsizetype index = 0; index < m_fileReps.size(); ++index) {
        const auto &mine = m_fileReps.at(index);
        const auto &theirs = other.m_fileReps.at(index);
        // A shared pointer match settles equality without comparing the items.
        if (mine != theirs && !mine->isEqualToFileSystemRep(*theirs))
            return false;
    }
    return true;
}

QString TSMergeChoiceKey::description() const
{
    QStringList names;
    for (const auto &rep : m_fileReps)
        names << rep->fileName();
    return QStringLiteral("<TSMergeChoiceKey: %1 %2>")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16), names.join(QStringLiteral(", ")));
}

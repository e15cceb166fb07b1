#pragma once

#include "TSDataRep.h"
#include "TSFolderDiff.h"

#include <QList>

// The listing difference of one folder level, as the folder difference
// operation hands it to the folder scope. Shares the data type of the
// file-system item representation. Built on one thread and handed on whole.
class TSFolderDifferenceRep : public TSDataRep
{
public:
    TSFolderDifferenceRep() = default;
    explicit TSFolderDifferenceRep(QList<TSFolderDiff> folderDiffs)
        : m_folderDiffs(std::move(folderDiffs))
    {
    }

    QString representedDataType() const override;

    const QList<TSFolderDiff> &folderDiffs() const { return m_folderDiffs; }
    void setFolderDiffs(const QList<TSFolderDiff> &folderDiffs) { m_folderDiffs = folderDiffs; }

    // The same object, or another folder difference representation with equal differences.
    bool isEqual(const TSDataRep *object) const;
    size_t hash() const;

private:
    QList<TSFolderDiff> m_folderDiffs;
};

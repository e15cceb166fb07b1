#include "TSUndoManagerKey.h"

#include "TSFile.h"

#include <algorithm>

// The key ranks below the data model, with the undo history it names; making
// one from files reads their GUIDs, so this maker lives beside the files.
TSUndoManagerKey TSUndoManagerKey::keyWithFiles(const QList<std::shared_ptr<TSFile>> &files)
{
    TSUndoManagerKey key;
    for (const auto &file : files)
        key.m_fileGUIDs.append(file->GUID());
    std::ranges::sort(key.m_fileGUIDs);
    return key;
}

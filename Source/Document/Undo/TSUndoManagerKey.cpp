/*
 * Builds a key from the GUIDs of a list of files.
 */
#include "TSUndoManagerKey.h"

#include "TSFile.h"

#include <algorithm>

TSUndoManagerKey TSUndoManagerKey::keyWithFiles(const QList<std::shared_ptr<TSFile>> &files)
{
    TSUndoManagerKey key;
    for (const auto &file : files)
        key.m_fileGUIDs.append(file->GUID());
    // Sorted so that the same files in another order give the same list.
    std::ranges::sort(key.m_fileGUIDs);
    return key;
}

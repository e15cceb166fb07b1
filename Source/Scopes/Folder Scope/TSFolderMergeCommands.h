#pragma once

#include "TSFolderMergeChoice.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// What the folder scope's merge-choice commands (the Merge menu's items and
// the bottom toolbar's merge segments) may do for a selection, and what they
// stage. The scope asks it when it validates those items; reentrant.
class TSFolderMergeCommands
{
public:
    // Whether a merge item (by action) or a merge segment (by index) is enabled for
    // the selection's permissive possibility and combined choice.
    static bool mergeActionEnabled(const QByteArray &action, TSFolderMergeChoice possibility,
                                   TSFolderMergeChoice choice, bool hasContents);
    static bool mergeSegmentEnabled(int index, bool altHeld, TSFolderMergeChoice possibility,
                                    TSFolderMergeChoice choice, bool hasContents);
    static TSFolderMergeChoice choiceForMergeSegment(int tag, bool alternate);
    // The merge segments enabled after a copy, by the selection's possibility; nullopt leaves them as they are.
    static std::optional<QSet<int>> enabledMergeSegmentIndexes(TSFolderMergeChoice possibility);
    // The arrow of a copy segment or menu item (direction 1 or 2): filled for plain files, outlined for folders.
    static QString copyArrowSymbol(int direction, TSFolderMergeChoice possibility);
};

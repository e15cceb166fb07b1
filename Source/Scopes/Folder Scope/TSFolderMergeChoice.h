#pragma once

#include <QString>
#include <QtGlobal>

// A merge choice (what the user staged for a folder row, or what a folder
// derives from its children) and a merge possibility (what may be chosen for
// a row) share one 32-bit layout of fields. Reentrant.
using TSFolderMergeChoice = quint32;

inline constexpr TSFolderMergeChoice TSMergeDirectionMask = 0xF;
inline constexpr TSFolderMergeChoice TSMergeDirectionNone = 0;
inline constexpr TSFolderMergeChoice TSMergeDirectionAToB = 1;
inline constexpr TSFolderMergeChoice TSMergeDirectionBToA = 2;
// Only in derived and combined choices, and in possibilities.
inline constexpr TSFolderMergeChoice TSMergeDirectionBoth = 3;

inline constexpr TSFolderMergeChoice TSMergeOperationMask = 0xF0;
// The item alone; for a folder, its items one by one.
inline constexpr TSFolderMergeChoice TSMergeOperationCopy = 0x10;
// The folder replaced as a whole.
inline constexpr TSFolderMergeChoice TSMergeOperationClone = 0x20;
// The item goes away because a folder around it is cloned.
inline constexpr TSFolderMergeChoice TSMergeOperationImplicitDelete = 0x40;

inline constexpr TSFolderMergeChoice TSMergeItemKindMask = 0xF00;
inline constexpr TSFolderMergeChoice TSMergeItemKindFile = 0x100;
inline constexpr TSFolderMergeChoice TSMergeItemKindFolder = 0x200;
inline constexpr TSFolderMergeChoice TSMergeItemKindLink = 0x400;

inline constexpr TSFolderMergeChoice TSMergeCoverageMask = 0xF000;
inline constexpr TSFolderMergeChoice TSMergeCoverageUnique = 0x1000;
inline constexpr TSFolderMergeChoice TSMergeCoveragePartial = 0x2000;
inline constexpr TSFolderMergeChoice TSMergeCoverageMixed = 0x4000;

// The item lies inside a folder staged for cloning and follows it.
inline constexpr TSFolderMergeChoice TSMergeInherited = 0x10000;
// Computed from the children, never chosen for the row itself.
inline constexpr TSFolderMergeChoice TSMergeDerived = 0x20000;

constexpr TSFolderMergeChoice TSMergeDirection(TSFolderMergeChoice choice)
{
    return choice & TSMergeDirectionMask;
}

constexpr TSFolderMergeChoice TSMergeOperation(TSFolderMergeChoice choice)
{
    return choice & TSMergeOperationMask;
}

// 1 becomes 2 and 2 becomes 1; 0, 3 and every other field stay.
constexpr TSFolderMergeChoice TSMergeChoiceWithSwappedDirection(TSFolderMergeChoice choice)
{
    const TSFolderMergeChoice direction = TSMergeDirection(choice);
    if (direction != TSMergeDirectionAToB && direction != TSMergeDirectionBToA)
        return choice;
    return (choice & ~TSMergeDirectionMask) | (direction ^ TSMergeDirectionBoth);
}

// "None" for 0; otherwise the words that apply, in this order, joined by
// ", ": "Derived", "Inherited", the direction, "Copy" or "Clone", and the coverage.
QString TSMergeChoiceDescription(TSFolderMergeChoice choice);

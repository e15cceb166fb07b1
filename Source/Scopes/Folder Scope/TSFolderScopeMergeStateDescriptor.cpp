/*
 * Turns a merge stage number into the text of its constant's name, keeping no state of its own.
 */
#include "TSFolderScopeMergeStateDescriptor.h"

QString TSStringFromFolderMergeStage(TSFolderMergeStage stage)
{
    switch (stage) {
    case TSFolderMergeStagePreparingDelete:
        return QStringLiteral("TSFolderMergeStagePreparingDelete");
    case TSFolderMergeStageDelete:
        return QStringLiteral("TSFolderMergeStageDelete");
    case TSFolderMergeStagePreparingMove:
        return QStringLiteral("TSFolderMergeStagePreparingMove");
    case TSFolderMergeStageMove:
        return QStringLiteral("TSFolderMergeStageMove");
    case TSFolderMergeStagePreparingCopy:
        return QStringLiteral("TSFolderMergeStagePreparingCopy");
    case TSFolderMergeStageCopy:
        return QStringLiteral("TSFolderMergeStageCopy");
    // TSFolderMergeStage is a plain qint64, so any number can arrive here; the 0 that a fresh
    // descriptor starts with is one of them.
    default:
        return QStringLiteral("TSFolderMergeStageUnknown");
    }
}

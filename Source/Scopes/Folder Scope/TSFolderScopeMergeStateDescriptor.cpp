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
    default:
        return QStringLiteral("TSFolderMergeStageUnknown");
    }
}

QString TSFolderScopeMergeStateDescriptor::currentProgressDescription() const
{
    const QString fileName = currentFileIndex < quint64(fileNames.size()) ? fileNames.at(currentFileIndex) : QString();
    return QStringLiteral("Filename: %1 Stage: %2 Percentage of current file completed: %3 Total percentage completed: %4")
        .arg(fileName, TSStringFromFolderMergeStage(currentFileStage))
        .arg(currentFileProgress, 0, 'f', 6)
        .arg(totalProgress, 0, 'f', 6);
}

#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The step an item of a copy run is at.
using TSFolderMergeStage = qint64;
inline constexpr TSFolderMergeStage TSFolderMergeStagePreparingDelete = 1;
inline constexpr TSFolderMergeStage TSFolderMergeStageDelete = 2;
inline constexpr TSFolderMergeStage TSFolderMergeStagePreparingMove = 3;
inline constexpr TSFolderMergeStage TSFolderMergeStageMove = 4;
inline constexpr TSFolderMergeStage TSFolderMergeStagePreparingCopy = 5;
inline constexpr TSFolderMergeStage TSFolderMergeStageCopy = 6;

// "TSFolderMergeStagePreparingDelete" … "TSFolderMergeStageCopy"; "TSFolderMergeStageUnknown" otherwise.
QString TSStringFromFolderMergeStage(TSFolderMergeStage stage);

// The progress record of one copy run, updated in place before each report.
// Main thread.
class TSFolderScopeMergeStateDescriptor
{
public:
    QList<QString> fileNames;
    QList<quint64> fileSizes;
    QList<QUrl> fileURLs;
    quint64 summedFileSizes = 0;
    quint64 currentFileIndex = 0;
    TSFolderMergeStage currentFileStage = 0;
    // Of the current stage of the current item, 0 to 1.
    double currentFileProgress = 0;
    // Of the whole run, 0 to 1.
    double totalProgress = 0;
};

#pragma once

#include "GRNLFileManagerOperationToken.h"
#include "PLError.h"
#include "TSFolderScopeMergeStateDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

class GRNLFileManager;
class TSFileSystemItemMergeRep;

// One copy run of a folder comparison: carries out the merge items one after
// another through the file manager, so that no item is ever missing or
// half-written. Each item is first copied under a hidden temporary name
// beside its destination; only then is the item it replaces moved to the
// Trash (never deleted) and the copy renamed into its place. A failure or a
// cancel before the rename removes the temporary copy and the folders made
// for it; once the old item is in the Trash the rename always follows. Every
// destination must lie inside its side's folder: a place reached through a
// symbolic link to elsewhere fails before anything is touched.
//
// The run keeps its places in the process-wide set of active commits until
// it ends or is destroyed. Made and owned by the merge controller; main thread.
class TSFolderMergeRun
{
public:
    using Items = QList<std::shared_ptr<const TSFileSystemItemMergeRep>>;
    using ProgressBlock = std::function<void(const TSFolderScopeMergeStateDescriptor &)>;
    // Called once, unless the run is destroyed first: null and true after the last item.
    using FinishBlock = std::function<void(const PLError &error, bool finished)>;

    TSFolderMergeRun(GRNLFileManager &fileManager, Items items, QSet<QUrl> activeURLs, ProgressBlock progress,
                     FinishBlock finish);
    // A run still in progress is cancelled; an item already in the Trash is still put in place.
    ~TSFolderMergeRun();

    void start();
    void cancel();
    const TSFolderScopeMergeStateDescriptor &stateDescriptor() const { return m_state; }

    // The merge-error domain's error for an item; code 6 when the cause was a cancel.
    static PLError errorWithCode(qint64 code, const PLError &fileManagerError, const TSFileSystemItemMergeRep &item);

private:
    enum class Step { Idle, Copy, Trash, Rename };

    void startItem();
    void itemCopied(const PLError &error);
    void destinationTrashed(const PLError &error);
    void copyRenamed(const PLError &error);
    void itemFinished();
    void failItem(qint64 code, const PLError &fileManagerError);
    void discardTemporaryCopy();
    void report(TSFolderMergeStage stage, double fraction);
    void end(const PLError &error, bool finished);
    // Why the current item may not be written, or null.
    PLError checkPlaces() const;
    const TSFileSystemItemMergeRep &currentItem() const { return *m_items.at(m_index); }

    GRNLFileManager &m_fileManager;
    const Items m_items;
    const QSet<QUrl> m_activeURLs;
    ProgressBlock m_progress;
    FinishBlock m_finish;
    TSFolderScopeMergeStateDescriptor m_state;
    QList<double> m_weights;
    qsizetype m_index = 0;
    double m_baseProgress = 0;
    bool m_cancelRequested = false;
    bool m_ended = false;
    Step m_step = Step::Idle;
    GRNLFileManagerOperationToken m_activeToken;
    QByteArray m_destination;
    QByteArray m_temporaryCopy;
    QList<QByteArray> m_createdFolders;
    // Read by the file manager's callbacks, which may arrive after the run is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>();
};

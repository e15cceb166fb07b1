#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>

// One copy, move or move to the Trash of one file-system item, run on the
// file manager's work thread. Paths are in the file system's own bytes.
//
// A copy never replaces what is at the destination, copies symbolic links as
// links (nothing is followed below the source item), keeps modes and
// modification dates, and creates missing parent folders of the destination
// with the modes of the source's folders at the same depth. When it fails or
// is cancelled it removes everything it wrote, the folders it made included,
// so its destination is either complete or absent. A move is a rename that
// never replaces; across file systems it is a copy followed by the removal
// of the original. Cancelling is seen between chunks of a copy and before any
// other work; an operation already past that point completes normally.
//
// Made by GRNLFileManager; cancel() and the read accessors may be called
// from any thread.
class GRNLFileOperation
{
public:
    enum Type { Copy = 0, Move = 1, Trash = 2 };
    using Progress = std::function<void(qint64 completed, qint64 total)>;

    GRNLFileOperation(Type type, QByteArray fromPath, QByteArray toPath);

    Type type() const { return m_type; }
    const QByteArray &fromPath() const { return m_fromPath; }
    const QByteArray &toPath() const { return m_toPath; }

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    // Null after success; valid once isFinished().
    PLError error() const;

    // The parent folders a successful copy made, outermost first.
    QList<QByteArray> createdFolders() const;

    // The folder that holds the path ("/" for a top-level item), in the file system's bytes.
    static QByteArray parentPath(const QByteArray &path);
    // The path with every link resolved; for a place that does not exist,
    // its deepest existing folder resolved and the rest appended.
    static QByteArray canonicalPath(const QByteArray &path);

    // Removes the item and, for a folder, everything below it; links are
    // removed, never followed. Errors are ignored.
    static void removeTree(const QByteArray &path);

    // Runs the work on the calling thread, reporting progress through the
    // callable: (0, 0) while preparing, then byte counts both above 0.
    void run(const Progress &progress);

private:
    PLError copyItem(const Progress &progress);
    PLError moveItem(const Progress &progress);
    PLError trashItem();
    PLError makeMissingParentFolders(QList<QByteArray> &createdFolders);
    void finish(const PLError &error);

    const Type m_type;
    const QByteArray m_fromPath;
    const QByteArray m_toPath;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_errorLock;
    PLError m_error;
    QList<QByteArray> m_createdFolders;
};

#pragma once

#include "FolderScopeFixture.h"
#include "GRNLFileOperation.h"
#include "PLError.h"

#include <QByteArray>
#include <QList>
#include <QSemaphore>
#include <QString>

#include <atomic>

// What a copy run reported: its end, and the total progress of each copy
// report that moved it.
struct CopyRunOutcome
{
    PLError error;
    bool finished = false;
    QList<double> totalProgress;
};

// Commits the staged choices and runs the event loop until the run ends.
CopyRunOutcome commitAndWait(TSFolderScopeDataController &controller);

// Stages the choice for the rows at the paths, one undo step.
void stageRows(FolderScopeFixture &fixture, TSFolderMergeChoice choice, const QStringList &paths);

QByteArray fileContents(const QByteArray &nativePath);
bool itemExists(const QByteArray &nativePath);
// `diff -r --no-dereference` finds no difference between the two items.
bool diffAgrees(const QByteArray &first, const QByteArray &second);
// Hidden temporary copies left anywhere below the folder.
QStringList temporaryCopiesBelow(const QByteArray &folder);
// What `trash-list` prints for the Trash of $XDG_DATA_HOME.
QString trashListing();

// Holds the file manager's work thread when it starts the first operation of
// a type, until release(); removes itself when destroyed. A test releases a
// gate it reached before it goes.
class FileOperationGate
{
public:
    explicit FileOperationGate(GRNLFileOperation::Type type);
    ~FileOperationGate();

    bool reached() const { return m_reached; }
    void release() { m_release.release(); }

private:
    const GRNLFileOperation::Type m_type;
    std::atomic<bool> m_armed{true};
    std::atomic<bool> m_reached{false};
    QSemaphore m_release;
};

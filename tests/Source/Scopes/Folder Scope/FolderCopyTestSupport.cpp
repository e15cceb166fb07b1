/*
 * Stages a merge choice, runs the commit on the event loop until its completion callback, and then
 * inspects what lies on disk. Files, links and the Trash are read through POSIX calls, Qt and
 * command-line tools rather than the file manager under test. The gate blocks that file manager as
 * an operation starts, so a test can act while the operation is pending.
 */
#include "FolderCopyTestSupport.h"

#include "GRNLFileManager.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

CopyRunOutcome commitAndWait(TSFolderScopeDataController &controller)
{
    // Both callbacks hold their own share of this state, so one that arrives after waitUntil() has
    // given up still writes to live memory.
    auto outcome = std::make_shared<CopyRunOutcome>();
    auto done = std::make_shared<bool>(false);
    controller.commitMergeChoices(
        [outcome](const TSFolderScopeMergeStateDescriptor &state) {
            if (state.currentFileStage != TSFolderMergeStageCopy)
                return;
            // Reports of 0.2, 0.2 and 0.5 leave 0.2 and 0.5.
            if (outcome->totalProgress.isEmpty() || outcome->totalProgress.last() != state.totalProgress)
                outcome->totalProgress << state.totalProgress;
        },
        [outcome, done](const PLError &error, bool finished) {
            outcome->error = error;
            outcome->finished = finished;
            *done = true;
        });
    waitUntil([done] { return *done; });
    return *outcome;
}

void stageRows(FolderScopeFixture &fixture, TSFolderMergeChoice choice, const QStringList &paths)
{
    TSFolderScopeRowData::Rows rows;
    for (const QString &path : paths)
        rows << fixture.row(path);
    fixture.controller->stageMergeChoice(choice, rows);
}

QByteArray fileContents(const QByteArray &nativePath)
{
    // By the path's bytes: a name need not be UTF-8.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "<unreadable>";
    QByteArray contents;
    char buffer[4096];
    ssize_t count;
    // The loop ends on 0 at the end of the file and on -1 after a failure; the last count tells
    // the two apart below.
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
        contents.append(buffer, count);
    ::close(descriptor);
    return count < 0 ? QByteArray("<unreadable>") : contents;
}

bool itemExists(const QByteArray &nativePath)
{
    // lstat() does not follow links, so a link whose target is gone still exists.
    struct stat status;
    return ::lstat(nativePath.constData(), &status) == 0;
}

bool diffAgrees(const QByteArray &first, const QByteArray &second)
{
    QProcess diff;
    diff.start(QStringLiteral("diff"),
               {QStringLiteral("-r"), QStringLiteral("--no-dereference"), QStringLiteral("--"),
                QFile::decodeName(first), QFile::decodeName(second)});
    diff.waitForFinished();
    // diff exits with 0 for no difference, 1 for differences and 2 for trouble, so a missing item
    // counts as disagreement too.
    return diff.exitStatus() == QProcess::NormalExit && diff.exitCode() == 0;
}

QStringList temporaryCopiesBelow(const QByteArray &folder)
{
    QStringList found;
    QDirIterator walk(QFile::decodeName(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (walk.fileName().startsWith(QStringLiteral(".app.tessellarium.partial-")))
            found << path;
    }
    return found;
}

QString trashListing()
{
    QProcess list;
    list.start(QStringLiteral("trash-list"), {});
    list.waitForFinished();
    return QString::fromUtf8(list.readAllStandardOutput());
}

FileOperationGate::FileOperationGate(GRNLFileOperation::Type type)
    : m_type(type)
{
    GRNLFileManager::setOperationStartHook([this](GRNLFileOperation &operation) {
        // The type is tested first, so other operations leave the gate armed; the exchange then
        // disarms it, and later operations of the type pass.
        if (operation.type() != m_type || !m_armed.exchange(false))
            return;
        // Set before blocking, so a test polling reached() sees it while the thread still waits.
        m_reached = true;
        m_release.acquire();
    });
}

FileOperationGate::~FileOperationGate()
{
    GRNLFileManager::setOperationStartHook(nullptr);
}

// Changesets from the command line: a whole changeset at once, one file (or
// the summary) of a changeset that arrives a file at a time, or the two
// folders of a git folder comparison.
#include "TSStagingController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSInvocationPaths.h"
#include "TSResourceManager.h"
#include "VLBlockOperation.h"
#include "VLMainThread.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

// Turns command-line requests into changeset documents by three roads. A whole changeset gets a
// new document and its complete item list in one go. A file or summary of a growing changeset
// joins the model it belongs to, or starts one, and its item follows from the staging queue once
// the resources' types are known. Two git folders are listed from disk and paired with the help of
// git's own list. A newly made document is given its model before it is tracked, and items reach
// the model through applyItems.
TSChangesetItem::Pointer TSStagingController::createChangesetItemForFileList(const TSCLISerializedFileList &fileList,
                                                                             const ResourceList &resources)
{
    // The list can be empty because files whose copy fails are left out. Callers drop the null
    // item instead of showing an empty row.
    if (resources.isEmpty())
        return nullptr;
    const TSChangesetItem::Status status = TSChangesetItem::statusOfFileListStatus(fileList.status());
    return TSChangesetItem::changesetItemWithLabel(QString(), resources, status);
}

// Can answer null, so each caller tests the result before it ties a model to it.
static TSDocument *makeChangesetDocument(const std::shared_ptr<TSDocumentCreationContext> &context)
{
    return TSDocumentController::sharedDocumentController().makeDocumentOfType(
        TSDocumentController::ChangesetDocumentType, context);
}

// The invocation must carry a changeset, which is read without a test. File lists that yield no
// resources are skipped, so the document may show fewer items than the invocation has lists.
TSDocument *TSStagingController::makeDocumentForChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                    const VLProcessInformation &processInfo)
{
    TSDocument *document = m_changesets
        ? makeChangesetDocument(TSDocumentCreationContext::contextForIncomingChangesetInvocation())
        : nullptr;
    if (!document) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    const TSStagingChangesets::Model model = m_changesets->makeChangesetModel(invocation.parentPID());
    m_changesets->setChangesetModel(document, model);
    m_changesets->setLabel(model, invocation.changeset()->label().value_or(QString()));
    m_changesets->trackChangesetInDocument(document);
    QList<TSChangesetItem::Pointer> items;
    for (const TSCLISerializedFileList &fileList : invocation.changeset()->fileLists()) {
        if (auto item
            = createChangesetItemForFileList(fileList, resourcesForFileList(fileList, invocation, processInfo)))
            items.append(item);
    }
    // The flag is true where the list is complete, as here and for git folders, and false where a
    // list has only grown by one item.
    m_changesets->applyItems(model, items, true);
    return document;
}

// A folder-to-folder comparison needs no list of items beside it.
static bool comparesTwoFolders(std::optional<TSCLISerializedFileList> fileList)
{
    // The parameter is a copy, so asking it for its unique files leaves the caller's list alone. A
    // missing list gives no files and therefore false, as does a folder beside a plain file.
    const QList<TSCLISerializedFile> files = fileList ? fileList->uniqueFiles() : QList<TSCLISerializedFile>();
    return files.size() == 2 && std::ranges::all_of(files, [](const TSCLISerializedFile &file) {
               return QFileInfo(file.bookmarkURL().toLocalFile()).isDir();
           });
}

// Answers null when the live changeset takes over, when the changeset's window is closed or when
// no document can be had. Without a file list it still finds or makes the document, but adds no
// item.
TSDocument *TSStagingController::documentForPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                       const VLProcessInformation &processInfo)
{
    // The caller's changes already show in the live working-copy changeset.
    if (m_callers.isInvocationClaimedByLive(invocation))
        return nullptr;
    if (!m_changesets) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    const std::optional<TSCLISerializedPartialChangeset> &partial = invocation.partialChangeset();
    const std::optional<TSCLISerializedFileList> fileList = partial ? partial->fileList() : invocation.fileList();
    // Tested before any resources are made, since two git folders have to be taken apart into
    // their files and not staged as two items.
    if (const auto folders = gitDirDiffFolders(fileList, processInfo))
        return makeDocumentForGitDirDiff(*folders, invocation, processInfo);
    const ResourceList resources = fileList ? resourcesForFileList(*fileList, invocation, processInfo) : ResourceList();

    TSDocument *document = nullptr;
    // A changeset already known only receives the new file: its document is neither selected nor
    // activated again, so a tool that sends fifty files raises the window for the first one alone.
    if (const TSStagingChangesets::Model found = m_changesets->changesetWithPartialChangesetInvocation(invocation)) {
        // Its window was closed before the tool finished.
        if (m_changesets->status(found) == TSStagingChangesets::DocumentClosed)
            return nullptr;
        document = m_changesets->documentForChangeset(found);
        if (!document)
            return nullptr;
    } else {
        const TSStagingChangesets::Model model = m_changesets->makeChangesetModel(invocation.parentPID());
        // An unset flag counts as false, so the live working copy is tried unless the invocation
        // rules it out.
        if (!invocation.forceStatic().value_or(false)) {
            if (const auto live = m_changesets->liveWorkingCopyDifftool(model)) {
                // The claim makes later invocations of the same caller stop at the first test of
                // this method, so the live changeset is opened once and their files are not
                // staged.
                m_callers.claimInvocationForLive(invocation);
                m_changesets->openLiveWorkingCopyChangesetForDifftool(model, *live);
                return nullptr;
            }
        }
        if (partial) {
            // The changeset's own identifier wins, then the one for the process, then an empty
            // string.
            m_changesets->setUUID(model, partial->UUID().value_or(partial->UUIDForProcess().value_or(QString())));
            m_changesets->setLabel(model, partial->label().value_or(QString()));
        } else {
            // An invocation that is not partial must carry a summary here, as it is read without a
            // test.
            m_changesets->setUUID(model, invocation.changesetSummary()->UUIDForProcess().value_or(QString()));
            m_changesets->takeSerializedChangesetSummary(model, *invocation.changesetSummary());
        }
        // An existing document that took the model is only brought to the front. Setting the model
        // and tracking are left to the branch that makes a new document.
        document = m_changesets->documentUpdatedWithChangeset(model);
        if (document) {
            TSDocumentController::sharedDocumentController().selectDocument(document);
        } else {
            auto context = TSDocumentCreationContext::contextForIncomingChangesetInvocation();
            // Set before the document is made, so that the model is at hand during its creation.
            context->initialChangeset = model;
            // Only a pair of files decides about the sidebar: two folders turn it off, two plain
            // files or a mixed pair turn it on, and with one or three files the context keeps its
            // own setting.
            if (fileList && TSCLISerializedFileList(*fileList).uniqueFiles().size() == 2)
                context->allowChangesetSidebar = !comparesTwoFolders(fileList);
            document = makeChangesetDocument(context);
            if (!document) {
                m_activateApplication(nullptr);
                return nullptr;
            }
            m_changesets->setChangesetModel(document, model);
            m_changesets->trackChangesetInDocument(document);
        }
        m_activateApplication(document);
    }

    const TSChangesetItem::Pointer item = fileList ? createChangesetItemForFileList(*fileList, resources) : nullptr;
    if (!item)
        return document;
    // The resources enter the document at once, on the main thread; the changeset item that refers
    // to them follows when the operation below has run.
    document->addTSResources(item->resources());
    // The model the document has when the types are known: a reused document may have been given another meanwhile.
    TSStagingChangesets *changesets = m_changesets;
    // The document may be closed and deleted while the operation waits. The guarded pointer then
    // reads null and the operation ends without a change.
    const QPointer<TSDocument> target(document);
    const std::optional<qint64> pairNumber = partial ? partial->gitPairNumber() : std::nullopt;
    auto operation = VLBlockOperation::make([changesets, target, item, pairNumber] {
        TSStagingChangesets::Model model;
        // The document belongs to the main thread, so it is looked at there. Capturing by
        // reference is sound because this thread waits until the block has written the model.
        VL_performBlockOnMainThreadAndWait([&] { model = target ? changesets->changesetModel(target) : nullptr; });
        if (!model)
            return;
        // The item gets its place before it is handed over with the list, since a call for one
        // file at a time knows its position only by this number.
        if (pairNumber)
            changesets->placeItemOfGitPair(model, *item, *pairNumber);
        // The list is read afresh and grown by one, for example from three items to four. The
        // staging queue is serial, so two files arriving together cannot both extend the same old
        // list and lose one item.
        changesets->applyItems(model, changesets->changesetItems(model) << item, false);
    });
    _runOperation(operation, item->resources());
    return document;
}

// git difftool --dir-diff

// What git difftool sets for the tool it runs on two folders.
static const QString GitDirDiffEnvironmentKey = QStringLiteral("GIT_DIFFTOOL_DIRDIFF");
static const QString GitDirDiffLabelFormat = QStringLiteral("git difftool in %1");

std::optional<std::pair<QString, QString>>
TSStagingController::gitDirDiffFolders(const std::optional<TSCLISerializedFileList> &fileList,
                                       const VLProcessInformation &processInfo)
{
    // The value must be exactly "true"; an unset variable or any other value leaves the files to
    // the ordinary road.
    if (!fileList || processInfo.valueForEnvironmentKey(GitDirDiffEnvironmentKey) != QStringLiteral("true"))
        return std::nullopt;
    const QList<TSCLISerializedFile> files = TSCLISerializedFileList(*fileList).uniqueFiles();
    if (files.size() != 2)
        return std::nullopt;
    // The order of the files is kept: the first folder is the left, older side. A URL that is not
    // a local file gives an empty path, which the folder test turns away.
    const QString left = files[0].bookmarkURL().toLocalFile(), right = files[1].bookmarkURL().toLocalFile();
    if (!QFileInfo(left).isDir() || !QFileInfo(right).isDir())
        return std::nullopt;
    return std::pair{left, right};
}

// git writes a submodule into both folders, a side that lacks it as the
// commit of zeros (40 or 64 of them, after the repository's hash).
static bool isGitZeroSubmodule(const QString &path)
{
    // The prefix has 18 characters, so with the digits and a line feed the file is 59 bytes for 40
    // zeros or 83 for 64.
    static const QByteArray prefix = QByteArrayLiteral("Subproject commit ");
    const QFileInfo info(path);
    // Links are ruled out first because the size would be that of their target. The size test
    // spares reading every other file of the folder.
    if (info.isSymLink() || (info.size() != prefix.size() + 41 && info.size() != prefix.size() + 65))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.readAll();
    // The prefix and the line feed are checked before the slice, which keeps its length from going
    // negative. For 59 bytes it covers 59 - 18 - 1 = 40 digits, and one that is not zero marks a
    // real commit.
    return contents.startsWith(prefix) && contents.endsWith('\n')
        && std::ranges::all_of(contents.sliced(prefix.size(), contents.size() - prefix.size() - 1),
                               [](char digit) { return digit == '0'; });
}

// Files, links and everything else that is not a folder, by their path below the folder.
static QSet<QString> relativeFilePathsBelow(const QString &folder)
{
    QSet<QString> paths;
    const QDir root(folder);
    // Hidden entries are asked for because files such as .gitignore can differ too, and System
    // also brings in links whose target is gone.
    QDirIterator entries(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    // Paths relative to the folder make the two sides comparable: src/a.c below either folder is
    // the same entry.
    while (entries.hasNext())
        paths.insert(root.relativeFilePath(entries.next()));
    return paths;
}

// git links a right-side file that equals the working tree's into the
// working tree: that file is shown (and saved) in place. Every other file is
// copied, since git removes both folders as soon as the tool returns.
std::shared_ptr<TSResource> TSStagingController::gitDirDiffResource(const QString &path, const QString &relativePath)
{
    const QFileInfo info(path);
    const bool linked = info.isSymLink();
    // A dangling link has an empty canonical path and so gives no resource; a link to a folder
    // fails the file test.
    const QString target = linked ? info.canonicalFilePath() : path;
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return nullptr;
    // The flag asks for a copy of unlinked files only. A failed copy leaves its error in the
    // member that the invocation's document later reports.
    const auto resource = TSResourceManager::sharedManager()
                              .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(target)}, !linked, TSOrigin::Git,
                                                              &m_invocationCopyError)
                              .value(0);
    // Neither the copy nor the link's target lies in git's folder, so the path below it has to be
    // recorded on the resource.
    if (resource)
        TSInvocationPaths::setRelativePath(*resource, relativePath);
    return resource;
}

TSChangesetItem::Pointer TSStagingController::gitDirDiffItem(const std::pair<QString, QString> &folders,
                                                             const QString &leftPath, const QString &rightPath,
                                                             TSChangesetItem::Status status)
{
    // Left goes before right, which fixes the sides of the comparison. If one side cannot be read,
    // the item keeps the other and its status. An empty path is skipped, as it would name the
    // folder itself.
    ResourceList sides;
    if (!leftPath.isEmpty()) {
        if (const auto left = gitDirDiffResource(QDir(folders.first).filePath(leftPath), leftPath))
            sides.append(left);
    }
    if (!rightPath.isEmpty()) {
        if (const auto right = gitDirDiffResource(QDir(folders.second).filePath(rightPath), rightPath))
            sides.append(right);
    }
    return sides.isEmpty() ? nullptr : TSChangesetItem::changesetItemWithLabel(QString(), sides, status);
}

// Letters without a case of their own, such as M for modified or T for a type change, count as
// changed.
static TSChangesetItem::Status statusOfGitLetter(QChar letter)
{
    switch (letter.unicode()) {
    case u'A':
        return TSChangesetItem::Added;
    case u'D':
        return TSChangesetItem::Deleted;
    case u'R':
        return TSChangesetItem::Moved;
    case u'C':
        return TSChangesetItem::Copied;
    default:
        return TSChangesetItem::Changed;
    }
}

QList<TSChangesetItem::Pointer>
TSStagingController::changesetItemsForGitDirDiff(const std::pair<QString, QString> &folders, const QString &workTree,
                                                 const QList<TGCDirDiffNameStatus::Entry> &gitEntries)
{
    QSet<QString> leftPaths = relativeFilePathsBelow(folders.first);
    QSet<QString> rightPaths = relativeFilePathsBelow(folders.second);
    // git writes the zeros for the work tree's own submodule too, whose commit
    // it does not read: on the right, which may be the work tree, they stand
    // for no submodule only where the work tree has none.
    leftPaths.removeIf([&](const QString &path) { return isGitZeroSubmodule(QDir(folders.first).filePath(path)); });
    rightPaths.removeIf([&](const QString &path) {
        return isGitZeroSubmodule(QDir(folders.second).filePath(path))
            && !QFileInfo::exists(QDir(workTree).filePath(path));
    });
    QList<TSChangesetItem::Pointer> items;
    // A removed submodule that the work tree still holds is on the right
    // too, as zeros: git's entry covers that side as well.
    QSet<QString> pairedLeft, pairedRight;
    for (const TGCDirDiffNameStatus::Entry &entry : gitEntries) {
        const TSChangesetItem::Status status = statusOfGitLetter(entry.status);
        const QString leftPath = status == TSChangesetItem::Added ? QString() : entry.oldPath;
        const QString rightPath = status == TSChangesetItem::Deleted ? QString() : entry.path;
        // An entry with a needed side missing is not marked as paired, so what exists still gets
        // listed below. If R names old.c and new.c but the left folder lacks old.c, new.c appears
        // as added.
        if ((!leftPath.isEmpty() && !leftPaths.contains(leftPath))
            || (!rightPath.isEmpty() && !rightPaths.contains(rightPath)))
            continue;
        if (const auto item = gitDirDiffItem(folders, leftPath, rightPath, status))
            items.append(item);
        // Both paths are marked whatever the status, and even when no item could be made, so the
        // loop below does not list them a second time.
        pairedLeft.insert(entry.oldPath);
        pairedRight.insert(entry.path);
    }
    leftPaths -= pairedLeft;
    rightPaths -= pairedRight;
    // The leftovers are matched by equal path alone. With a and b on the left and b and c on the
    // right, a is deleted, b changed and c added.
    for (const QString &path : leftPaths + rightPaths) {
        const TSChangesetItem::Status status = !leftPaths.contains(path) ? TSChangesetItem::Added
            : !rightPaths.contains(path)                                 ? TSChangesetItem::Deleted
                                                                         : TSChangesetItem::Changed;
        if (const auto item = gitDirDiffItem(folders, leftPaths.contains(path) ? path : QString(),
                                             rightPaths.contains(path) ? path : QString(), status))
            items.append(item);
    }
    // The sets have no fixed order, so without sorting the same comparison could list its files
    // differently from run to run.
    std::ranges::sort(items, {},
                      [](const TSChangesetItem::Pointer &item) { return item->relativeFilePathToWorkingCopyRoot(); });
    return items;
}

// Each call makes a model of its own without looking for an earlier one, since a folder comparison
// arrives complete.
TSDocument *TSStagingController::makeDocumentForGitDirDiff(const std::pair<QString, QString> &folders,
                                                           const TSCLISerializedDiffInvocation &invocation,
                                                           const VLProcessInformation &processInfo)
{
    if (!m_changesets) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    const TSStagingChangesets::Model model = m_changesets->makeChangesetModel(invocation.parentPID());
    auto context = TSDocumentCreationContext::contextForIncomingChangesetInvocation();
    context->initialChangeset = model;
    TSDocument *document = makeChangesetDocument(context);
    if (!document) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    QString workTree = processInfo.valueForEnvironmentKey(QStringLiteral("GIT_WORK_TREE"));
    // Without the variable the caller's working directory stands in, both for the label and for
    // the submodule test.
    if (workTree.isEmpty())
        workTree = processInfo.workingDirectory();
    m_changesets->setChangesetModel(document, model);
    // Cleaning drops a trailing slash, after which the file name would be empty: /w/proj/ gives
    // "git difftool in proj".
    m_changesets->setLabel(model, GitDirDiffLabelFormat.arg(QFileInfo(QDir::cleanPath(workTree)).fileName()));
    m_changesets->trackChangesetInDocument(document);
    // Runs to its end before this method returns and not on the staging queue, because the copies
    // must exist before git removes the folders.
    const QList<TSChangesetItem::Pointer> items
        = changesetItemsForGitDirDiff(folders, workTree, TGCDirDiffNameStatus::entriesForHelper(processInfo));
    for (const TSChangesetItem::Pointer &item : items)
        document->addTSResources(item->resources());
    m_changesets->applyItems(model, items, true);
    m_activateApplication(document);
    return document;
}

// The comparison's file history panel in the inspector sidebar: made on
// first use, given the document's files, shown and hidden beside the pixel
// inspector, and the history commands forwarded to it.
#include "TSComparisonViewController.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLAnalytics.h"
#include "TSLGitHistoryMenuCommands.h"
#include "TSLGitHistoryViewController.h"
#include "TSLGitRepository.h"
#include "TSLPixelInspectorCoordinating.h"
#include "TSLPreferenceKeys.h"
#include "TSScopeViewControlling.h"

#include <QAction>

namespace {

// A null file, a file without a resource and a resource without a repository all give null, so
// callers need only one check.
std::shared_ptr<TSLGitRepository> repositoryOfComparedFile(const std::shared_ptr<TSFile> &file)
{
    return file && file->resource() ? file->resource()->gitRepository() : nullptr;
}

} // namespace

// Each name must match both a forwarding method of this class and the method that
// forwardHistoryAction() invokes on the panel's commands object. Because the lookup is by string,
// a rename has to be made in all three places. toggleFileHistory is not listed, since it is
// handled here and never forwarded.
const QList<QByteArray> &TSComparisonViewController::historyActions()
{
    static const QList<QByteArray> actions = {"historyCompareWithPreviousVersion",
                                              "historySelectNextAB",
                                              "historySelectPreviousAB",
                                              "historySelectNextA",
                                              "historySelectPreviousA",
                                              "historySelectNextB",
                                              "historySelectPreviousB",
                                              "commitDetailsA",
                                              "commitDetailsB",
                                              "openChangesetA",
                                              "openChangesetB",
                                              "openChangesetAB",
                                              "filterCommits",
                                              "selectBranch"};
    return actions;
}

bool TSComparisonViewController::canShowFileHistory() const
{
    const TSFileArrayController *files = fileArrayController();
    // The scope is tested for null here because the next check dereferences it.
    if (isMergeDocument() || isChangesetDocument() || !scopeViewController() || !files)
        return false;
    if (scopeViewController()->scopeIdentifier() == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        return false;
    // One arranged file in a repository is enough, selected or not; shouldShowFileHistory() is the
    // stricter test that looks at the selection.
    return files->someArrangedObjectIsInGitRepository();
}

bool TSComparisonViewController::shouldEnableFileHistory() const
{
    // Whether the repository tracks the file would be a request to the Git
    // service on every validation; the panel says "No Entries" for an untracked one.
    return canShowFileHistory();
}

bool TSComparisonViewController::shouldShowFileHistory() const
{
    const TSFileArrayController *files = fileArrayController();
    if (!files || !PLUserDefaults::standardUserDefaults().boolForKey(TSLFileHistoryShowSidebarKey))
        return false;
    std::shared_ptr<TSLGitRepository> agreed;
    for (const std::shared_ptr<TSFile> &file : files->selectedFiles()) {
        const std::shared_ptr<TSLGitRepository> repository = repositoryOfComparedFile(file);
        if (!agreed) {
            agreed = repository;
            continue;
        }
        // Repositories are compared by value, so two files holding separate objects for the same
        // repository still agree. With files in repositories R and S, R becomes the agreed one and
        // S ends the loop with false.
        if (!repository || !repository->isEqualToRepository(*agreed))
            return false;
    }
    // An empty selection never sets a repository and so answers false.
    return agreed != nullptr;
}

// Null until the history is first shown or toggled on. The field is a QPointer, so it also becomes
// null if the panel is destroyed.
TSLGitHistoryViewController *TSComparisonViewController::fileHistoryViewController() const
{
    return m_fileHistoryViewController;
}

// Only builds and configures the panel; putting its view into the sidebar is left to
// showFileHistoryWithAnimation(). The callers here first check that no panel exists, because a
// second call would replace the stored pointer.
void TSComparisonViewController::makeAndInstallHistoryViewControllerWithRefName(const QString &referenceName)
{
    auto *panel = new TSLGitHistoryViewController(this);
    panel->setFileArrayController(fileArrayController());
    panel->setReferenceName(referenceName);
    panel->prepareForSidebarEmbedding();
    m_fileHistoryViewController = panel;
}

void TSComparisonViewController::showHistoryForFirstFile()
{
    const TSFileArrayController *files = fileArrayController();
    if (!files)
        return;
    // Temporary resources are passed over even when they report a repository.
    const auto qualifies = [](const std::shared_ptr<TSFile> &file) {
        const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
        const std::shared_ptr<TSLGitRepository> repository
            = resource && !resource->isTemporaryResource() ? resource->gitRepository() : nullptr;
        return repository != nullptr;
    };
    // Selected files take precedence over the full list. If the selection holds only a temporary
    // file and the list also has a file X in a repository, the first pass finds nothing and the
    // second picks X.
    for (const TSFileArrayController::FileList &candidates : {files->selectedFiles(), files->arrangedObjects()}) {
        for (const std::shared_ptr<TSFile> &file : candidates) {
            if (qualifies(file)) {
                showHistoryForFile(file);
                return;
            }
        }
    }
}

// Points the panel at the file, making the panel if needed, and opens the sidebar only when the
// history is hidden. A null file fails the cast below and reaches the panel as null.
void TSComparisonViewController::showHistoryForFile(const std::shared_ptr<TSFile> &file)
{
    if (!m_fileHistoryViewController)
        makeAndInstallHistoryViewControllerWithRefName(QString());
    std::shared_ptr<TSFile> shown = file;
    // A version at a commit shows the history of its working-copy file.
    if (const auto gitResource = std::dynamic_pointer_cast<TSGitResource>(file ? file->resource() : nullptr)) {
        // When the parent is the file's own resource there is nothing to translate, and the given
        // file is kept.
        if (gitResource->parentResource() != file->resource() && fileArrayController())
            shown = fileArrayController()->findFileObjectForResource(gitResource->parentResource().get());
    }
    m_fileHistoryViewController->setFile(shown);
    // State 0 means hidden. With the history already showing, only the file changes and no
    // animation runs.
    if (canShowFileHistory() && fileHistoryState() == 0)
        showFileHistoryWithAnimation(true);
}

void TSComparisonViewController::showFileHistoryWithAnimation(bool animated)
{
    if (!canShowFileHistory())
        return;
    if (!m_fileHistoryViewController)
        makeAndInstallHistoryViewControllerWithRefName(QString());
    // Has to be read before the sidebar is opened below, as it decides which part animates. With
    // animation requested and the sidebar closed, the content is set at once and the sidebar's
    // opening animates; with it open, the content change animates.
    const bool sidebarWasVisible = isInspectorSidebarVisible();
    panelStates().showFileHistory();
    // The pixel inspector uses the same sidebar, so its coordinator, if there is one, is told that
    // it no longer shows there.
    if (TSLPixelInspectorCoordinating *coordinator = pixelInspectorCoordinator())
        coordinator->setSidebarVisible(false);
    // Content goes in before the sidebar opens, so that it opens with the history already in
    // place.
    setInspectorContentView(m_fileHistoryViewController->view(), animated && sidebarWasVisible);
    showInspectorSidebarWithAnimation(animated);
}

void TSComparisonViewController::hideFileHistoryWithAnimation(bool animated, std::function<void()> completionHandler)
{
    // hideFileHistory() returns the step for the sidebar to take, and runSidebarStep() carries it
    // out with the completion handler.
    runSidebarStep(panelStates().hideFileHistory(), animated, std::move(completionHandler));
}

void TSComparisonViewController::toggleFileHistory(QObject *)
{
    if (!canShowFileHistory())
        return;
    bool shown = false;
    // State 1 means shown. Otherwise an existing panel reopens with the file it had, while a first
    // use makes the panel and lets showHistoryForFirstFile() choose a file and open the sidebar.
    if (fileHistoryState() == 1) {
        hideFileHistoryWithAnimation(true);
    } else if (m_fileHistoryViewController) {
        showFileHistoryWithAnimation(true);
        shown = true;
    } else {
        makeAndInstallHistoryViewControllerWithRefName(QString());
        showHistoryForFirstFile();
        shown = true;
    }
    TSLAnalytics::sharedAnalytics().trackFileHistoryShown(shown);
}

// Does nothing until a panel exists. The method is found by name at run time, so a misspelt action
// still compiles but fails when invoked. The direct connection runs the command before this
// returns, while the sender is still valid.
void TSComparisonViewController::forwardHistoryAction(const char *action, QObject *sender)
{
    if (m_fileHistoryViewController)
        QMetaObject::invokeMethod(&m_fileHistoryViewController->commands(), action, Qt::DirectConnection,
                                  Q_ARG(QObject *, sender));
}

bool TSComparisonViewController::validateHistoryMenuItem(QAction *item, const QByteArray &action)
{
    if (action == "toggleFileHistory") {
        // Validation also updates the title, even when the item ends up disabled.
        item->setText(fileHistoryState() == 1 ? HideFileHistoryTitle : ShowFileHistoryTitle);
        return shouldEnableFileHistory();
    }
    // Testing the panel here guards the dereference below; history commands stay disabled until
    // the panel has been made.
    if (!canShowFileHistory() || !m_fileHistoryViewController)
        return false;
    return m_fileHistoryViewController->commands().validateMenuItem(item);
}

// This and the forwarders below never create the panel; only showing or toggling the history does.
void TSComparisonViewController::historyCompareWithPreviousVersion(QObject *sender)
{
    forwardHistoryAction("historyCompareWithPreviousVersion", sender);
}

void TSComparisonViewController::historySelectNextAB(QObject *sender)
{
    forwardHistoryAction("historySelectNextAB", sender);
}

void TSComparisonViewController::historySelectPreviousAB(QObject *sender)
{
    forwardHistoryAction("historySelectPreviousAB", sender);
}

void TSComparisonViewController::historySelectNextA(QObject *sender)
{
    forwardHistoryAction("historySelectNextA", sender);
}

void TSComparisonViewController::historySelectPreviousA(QObject *sender)
{
    forwardHistoryAction("historySelectPreviousA", sender);
}

void TSComparisonViewController::historySelectNextB(QObject *sender)
{
    forwardHistoryAction("historySelectNextB", sender);
}

void TSComparisonViewController::historySelectPreviousB(QObject *sender)
{
    forwardHistoryAction("historySelectPreviousB", sender);
}

void TSComparisonViewController::commitDetailsA(QObject *sender)
{
    forwardHistoryAction("commitDetailsA", sender);
}

void TSComparisonViewController::commitDetailsB(QObject *sender)
{
    forwardHistoryAction("commitDetailsB", sender);
}

void TSComparisonViewController::openChangesetA(QObject *sender)
{
    forwardHistoryAction("openChangesetA", sender);
}

void TSComparisonViewController::openChangesetB(QObject *sender)
{
    forwardHistoryAction("openChangesetB", sender);
}

void TSComparisonViewController::openChangesetAB(QObject *sender)
{
    forwardHistoryAction("openChangesetAB", sender);
}

void TSComparisonViewController::filterCommits(QObject *sender)
{
    forwardHistoryAction("filterCommits", sender);
}

void TSComparisonViewController::selectBranch(QObject *sender)
{
    forwardHistoryAction("selectBranch", sender);
}

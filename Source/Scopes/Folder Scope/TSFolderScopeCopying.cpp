/*
 * Takes the staged merge choices of a folder comparison through confirmation, copying and
 * clean-up, and keeps the toolbar, progress panel, alerts and close or quit questions in step with
 * the run. One entry point both starts and stops: confirmAndCommitFolderDiff() cancels a running
 * copy, otherwise it asks if needed and calls startCommit(), whose callbacks lead to
 * finishCommit() and a reload that lets the panel go. Titles and enabled states are computed from
 * a single CommitState. Callbacks that may outlive this object hold a QPointer to it.
 */
#include "TSFolderScopeCopying.h"

#include "TSFolderScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFolderABViewController.h"
#include "TSFolderMergeErrors.h"
#include "TSFolderScopeMergeStateDescriptor.h"
#include "TSFolderScopeStagingProgressViewController.h"
#include "TSFolderViewController.h"
#include "TSLContainerWithToolbarView.h"
#include "TSLFolderConfirmationData.h"
#include "TSLFolderConfirmationSheetViewController.h"
#include "TSScopeStateDescriptor.h"
#include "TSTemporaryResource.h"
#include "TSToolbarSegmentedControl.h"

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

const QString CopyingGenericDescription = QStringLiteral("Tessellarium could not copy files.");
const QString CopyingUnknownError = QStringLiteral("An unknown error occurred.");

// Empty parts are dropped first, so that no doubled or stray spaces appear between the remaining
// sentences.
QString copyingJoined(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present << part;
    }
    return present.join(QLatin1Char(' '));
}

// An item's path below the compared folders as the user reads it: "docs/a.txt", not "/docs/a.txt".
QString itemPathText(const QString &relativePath)
{
    return relativePath.startsWith(QLatin1Char('/')) ? relativePath.mid(1) : relativePath;
}

// A place's text: its last component, after the component where the two
// places' paths first differ (counted from their ends) when that one is another.
QString copyingPlaceText(const QStringList &components, const QStringList &otherComponents)
{
    if (components.isEmpty())
        return QString();
    const QString last = components.last();
    QString divergent;
    // For /w/old/src against /w/new/src, "src" matches at back 1 and "old" differs from "new" at
    // back 2, which gives "old/src". A path that runs out of counterparts also counts as differing
    // there; identical paths leave divergent empty and yield just the last component.
    for (qsizetype back = 1; back <= components.size(); ++back) {
        const QString component = components.at(components.size() - back);
        if (back > otherComponents.size() || otherComponents.at(otherComponents.size() - back) != component) {
            divergent = component;
            break;
        }
    }
    if (divergent.isEmpty() || divergent == last)
        return last;
    return divergent + QLatin1Char('/') + last;
}

QStringList copyingPathComponents(const QVariant &file)
{
    // A missing or differently typed value converts to a null pointer and gives an empty list,
    // which makes presentableCopyError() keep its generic description.
    const auto shared = file.value<std::shared_ptr<TSFile>>();
    if (!shared)
        return {};
    return QDir::cleanPath(shared->displayURL().toLocalFile()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

// The scope is the QObject parent, so this object is deleted with it and the m_scope reference
// needs no check in callbacks that have found this object alive. The presenter is held as a
// function; when it is empty, a commit starts without asking.
TSFolderScopeCopying::TSFolderScopeCopying(TSFolderScopeViewController &scope)
    : QObject(&scope)
    , m_scope(scope)
    , m_confirmationPresenter([this](std::function<void(bool)> answer) { presentConfirmationSheet(std::move(answer)); })
{
}

TSFolderScopeCopying::CommitState TSFolderScopeCopying::commitState() const
{
    const TSScopeStateDescriptor *sides = m_scope.dataController().currentStateDescriptor();
    // Without a state descriptor, or without a file on that side, a null resource is looked up.
    // The label below treats a non-empty answer as the reason why nothing can be copied into the
    // side.
    const auto snapshotMaker = [sides](bool sideA) {
        const auto &file = sides ? (sideA ? sides->selectionA : sides->selectionB) : nullptr;
        return TSTemporaryResource::snapshotMakerOfResource(file ? file->resource().get() : nullptr);
    };
    return {m_cancelingCommit,
            m_scope.isCopying(),
            m_scope.dataController().mergeChoiceCount(),
            PLUserDefaults::standardUserDefaults().boolForKey(TSFolderScopeViewController::ShowCopyConfirmationKey),
            snapshotMaker(true),
            snapshotMaker(false)};
}

QString TSFolderScopeCopying::commitLabelTitle(const CommitState &state)
{
    // Cancelling is tested before copying because both hold from the moment a stop is requested
    // until the run has ended.
    if (state.cancelling)
        return tr("Cancelling");
    if (state.copying)
        return tr("Copying…");
    // Where nothing can be copied into a side, the bar says why.
    if (state.stagedCount == 0 && !state.snapshotMakerA.isEmpty() && !state.snapshotMakerB.isEmpty())
        return TSTemporaryResource::SnapshotReasonFormat.arg(state.snapshotMakerB);
    // The case of both sides was handled above, so exactly one maker is non-empty here and joining
    // the two yields that one. With A empty and B set, the text names side B and B's maker.
    if (state.stagedCount == 0 && !(state.snapshotMakerA + state.snapshotMakerB).isEmpty())
        return TSTemporaryResource::SideSnapshotReasonFormat.arg(state.snapshotMakerA.isEmpty() ? QStringLiteral("B")
                                                                                                : QStringLiteral("A"),
                                                                 state.snapshotMakerA + state.snapshotMakerB);
    if (state.stagedCount == 0)
        return tr("Select items to copy");
    if (state.stagedCount == 1)
        return tr("1 item to copy");
    return tr("%1 items to copy").arg(state.stagedCount);
}

QString TSFolderScopeCopying::commitControlTitle(const CommitState &state)
{
    if (state.cancelling || state.copying)
        return tr("Cancel");
    return state.confirmation ? tr("Apply…") : tr("Apply");
}

bool TSFolderScopeCopying::commitControlActive(const CommitState &state)
{
    // Differs from commitControlEnabled() during a run: the control must stay enabled then, since
    // it serves as Cancel, but it is not active.
    return !state.cancelling && !state.copying && state.stagedCount > 0;
}

bool TSFolderScopeCopying::commitControlEnabled(const CommitState &state)
{
    return (state.stagedCount > 0 || state.copying) && !state.cancelling;
}

// Start and stop share one menu item. Escape is its shortcut only while a copy can be cancelled,
// and once cancelling has begun the item is disabled and has no shortcut, so a second request
// cannot be made from it.
TSFolderScopeCopying::MenuItemState TSFolderScopeCopying::startStopCopyingItem(const CommitState &state)
{
    if (state.cancelling)
        return {tr("Cancelling…"), QKeySequence(), false};
    if (state.copying)
        return {tr("Cancel Copying"), QKeySequence(Qt::Key_Escape), true};
    return {state.confirmation ? tr("Confirm and Apply…") : tr("Apply Immediately"),
            QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return)), state.stagedCount > 0};
}

QString TSFolderScopeCopying::stringForMergeStage(qint64 stage)
{
    switch (stage) {
    case 0:
        return tr("Analyzing");
    case 1:
        return tr("Preparing Move to Trash");
    case 2:
        return tr("Moving to Trash");
    case 3:
        return tr("Preparing to Move");
    case 4:
        return tr("Moving");
    case 5:
        return tr("Preparing to Copy");
    case 6:
        return tr("Copying");
    // An unknown stage leaves the panel's action text empty.
    default:
        return QString();
    }
}

// Domain, code and all other user info survive; only the description and the recovery suggestion
// are replaced. A trash or copy failure gets a sentence naming item and places, while other codes
// keep the generic sentence and move their own texts into the suggestion.
PLError TSFolderScopeCopying::presentableCopyError(const PLError &error)
{
    const QVariantMap &info = error.userInfo();
    QVariantMap userInfo = info;
    QString description = CopyingGenericDescription;
    QString suggestion;
    if (error.code() == TSFileMergeErrorTrashFailed || error.code() == TSFileMergeErrorCopyFailed) {
        const QString relativePath = info.value(TSFileMergeErrorRelativeFilePathKey).toString();
        const QString fileName = info.value(TSFileMergeErrorFileNameKey).toString();
        // The relative path is preferred, as it tells apart equal names in different folders; then
        // the quoted file name, then the plain word "files".
        QString what = QStringLiteral("files");
        if (!relativePath.isEmpty())
            what = QDir::toNativeSeparators(itemPathText(relativePath));
        else if (!fileName.isEmpty())
            what = QStringLiteral("“%1”").arg(fileName);
        const QStringList from = copyingPathComponents(info.value(TSFileMergeErrorFromFileKey));
        const QStringList to = copyingPathComponents(info.value(TSFileMergeErrorToFileKey));
        const QString fromText = copyingPlaceText(from, to);
        const QString toText = copyingPlaceText(to, from);
        // Both places are needed for the sentence. With the relative path "/docs/a.txt" and the
        // files /w/old/src and /w/new/src it names docs/a.txt, old/src and new/src.
        if (!fromText.isEmpty() && !toText.isEmpty())
            description = tr("Tessellarium could not copy %1 from %2 to %3.").arg(what, fromText, toText);
        const auto underlying = info.value(TSFileMergeUnderlyingErrorsKey).value<QList<PLError>>();
        // The text above names the item; the file system's own description
        // would name it again, or the hidden temporary copy written in its
        // place, and repeat the reason: the reason alone is told.
        if (!underlying.isEmpty()) {
            const PLError &last = underlying.last();
            const QString reason = last.userInfo().value(QStringLiteral("NSLocalizedFailureReason")).toString();
            // The description is used only when there is no reason. If both are missing, the
            // suggestion stays empty and becomes the unknown-error text below.
            suggestion = !reason.isEmpty() || !last.hasLocalizedDescription() ? reason : last.localizedDescription();
        }
    } else {
        suggestion = copyingJoined({error.hasLocalizedDescription() ? error.localizedDescription() : QString(),
                                    info.value(QStringLiteral("NSLocalizedFailureReason")).toString(),
                                    info.value(QStringLiteral("NSLocalizedRecoverySuggestion")).toString()});
    }
    userInfo.insert(PLError::LocalizedDescriptionKey, description);
    userInfo.insert(QStringLiteral("NSLocalizedRecoverySuggestion"),
                    suggestion.isEmpty() ? CopyingUnknownError : suggestion);
    return PLError(error.domain(), error.code(), userInfo);
}

void TSFolderScopeCopying::updateToolbarCommitStagedChoicesControl()
{
    // Taken once, so that the four values set on the toolbar describe the same moment.
    const CommitState state = commitState();
    if (TSFolderToolbarViewController *toolbar = m_scope.bottomToolbarController()) {
        toolbar->setCommitStagedChoicesControlTitle(commitControlTitle(state));
        toolbar->setCommitStagedChoicesLabelTitle(commitLabelTitle(state));
        toolbar->setCommitStagedChoicesActive(commitControlActive(state));
        toolbar->setCommitStagedChoicesControlEnabled(commitControlEnabled(state));
    }
    // The window's toolbar follows the signal; menus read the titles when they next validate.
    emit commitStagedChoicesStateChanged();
}

// The handler receives true when everything was copied or nothing was staged, and false when the
// user declined or the run was cancelled or failed.
void TSFolderScopeCopying::confirmAndCommitFolderDiff(std::function<void(bool)> completionHandler)
{
    // During a run this call means stop. The handler passed with it is not called; the one given
    // when the run was started reports the end.
    if (m_scope.isCopying()) {
        m_scope.dataController().cancelCurrentCommit();
        m_cancelingCommit = true;
        updateToolbarCommitStagedChoicesControl();
        return;
    }
    if (m_scope.dataController().mergeChoiceCount() == 0) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    // Holding Alt skips the confirmation for this one commit and leaves the preference as it is.
    const bool confirm
        = PLUserDefaults::standardUserDefaults().boolForKey(TSFolderScopeViewController::ShowCopyConfirmationKey)
        && !(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    if (!confirm || !m_confirmationPresenter) {
        startCommit(std::move(completionHandler));
        return;
    }
    // The answer can come after this object is gone. Nothing is copied then, even on a yes, but
    // the caller still hears false.
    QPointer<TSFolderScopeCopying> self(this);
    m_confirmationPresenter([self, completionHandler](bool proceed) {
        if (self && proceed)
            self->startCommit(completionHandler);
        else if (completionHandler)
            completionHandler(false);
    });
}

void TSFolderScopeCopying::presentConfirmationSheet(std::function<void(bool)> answer)
{
    // The sheet lists the choices as they stand when it is opened.
    const TSLFolderConfirmationData data(m_scope.dataController().mergeChoicesSnapshot());
    auto *sheet
        = TSLFolderConfirmationSheetViewController::confirmationSheetWithConfirmationData(data, m_scope.sheetParent());
    sheet->setObjectName(ConfirmationSheetWindowName);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished arrives however the sheet is closed, so a dismissal also gives an answer, and
    // everything but ContinueResponse counts as no.
    connect(sheet, &QDialog::finished, this,
            [answer](int response) { answer(response == TSLFolderConfirmationSheetViewController::ContinueResponse); });
    sheet->open();
}

// The panel goes up before the commit is started, so the first progress report already finds it.
void TSFolderScopeCopying::startCommit(std::function<void(bool)> completionHandler)
{
    presentStagingProgressViewController();
    QPointer<TSFolderScopeCopying> self(this);
    m_scope.dataController().commitMergeChoices(
        [self](const TSFolderScopeMergeStateDescriptor &state) {
            if (!self || !self->m_stagingProgressViewController)
                return;
            TSFolderScopeStagingProgressViewController *panel = self->m_stagingProgressViewController;
            // The total is a fraction and the panel takes percent: 0.25 becomes 25.
            panel->setProgressValue(state.totalProgress * 100);
            const auto index = qsizetype(state.currentFileIndex);
            // value() gives an empty name, and below an empty URL and so an empty icon, when the
            // index has no entry.
            panel->setFileNameString(state.fileNames.value(index));
            const QUrl url = state.fileURLs.value(index);
            panel->setFileIconImage(url.isEmpty() ? QIcon() : TSFolderCellStyle::imageForURL(url));
            panel->setActionString(stringForMergeStage(state.currentFileStage));
        },
        [self, completionHandler](const PLError &error, bool finished) {
            if (!self)
                return;
            // Only a run that finished (or ended without an error) made every copy.
            const bool copiedEverything = finished || error.isNull();
            // A cancelled run ends without an alert, because the user asked for it. For other
            // errors finishCommit() waits until the alert is closed, so the panel stays up behind
            // it.
            if (copiedEverything || error.code() == TSFileMergeErrorCancelled) {
                self->finishCommit(copiedEverything, completionHandler);
                return;
            }
            self->presentCommitError(error, [self, completionHandler] {
                if (self)
                    self->finishCommit(false, completionHandler);
            });
        });
    // Comes after the commit has been started, so that the state read here can show the run and
    // the control turns into Cancel.
    updateToolbarCommitStagedChoicesControl();
    // While copying, the merge segments are off.
    if (TSFolderToolbarViewController *toolbar = m_scope.bottomToolbarController())
        toolbar->mergeSegmentedControl()->validateImmediately();
}

void TSFolderScopeCopying::finishCommit(bool copiedEverything, const std::function<void(bool)> &completionHandler)
{
    m_scope.updateToolbarState();
    updateToolbarCommitStagedChoicesControl();
    // Must precede the reload at the end of this method: that reload takes the panel down only if
    // it finds the flag set.
    setShouldDismissOnReload(true);
    if (completionHandler)
        completionHandler(copiedEverything);
    m_cancelingCommit = false;
    // A close that waited for the copy to stop goes on.
    if (std::exchange(m_closeRefused, false))
        if (TSDocument *owner = m_scope.document())
            owner->closeCheck().saveErrorHasBeenResolved();
    m_scope.reloadData();
}

void TSFolderScopeCopying::presentCommitError(const PLError &error, std::function<void()> completion)
{
    const PLError presentable = presentableCopyError(error);
    QWidget *parent = m_scope.sheetParent();
    // With no window to attach an alert to, the run still has to be finished, so completion is
    // called at once.
    if (!parent) {
        completion();
        return;
    }
    auto *alert
        = new QMessageBox(QMessageBox::Warning, QString(), presentable.localizedDescription(), QMessageBox::Ok, parent);
    QString details = presentable.userInfo().value(QStringLiteral("NSLocalizedRecoverySuggestion")).toString();
    // The list is read from the original error and shown below the reason, one path per line, each
    // without its leading slash.
    QStringList notCarriedOut = error.userInfo().value(TSFileMergeItemsNotCarriedOutKey).toStringList();
    for (QString &path : notCarriedOut)
        path = itemPathText(path);
    if (!notCarriedOut.isEmpty())
        details += QStringLiteral("\n\n") + tr("Not carried out:") + QStringLiteral("\n")
            + notCarriedOut.join(QLatin1Char('\n'));
    alert->setInformativeText(details);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // Runs whichever way the alert is closed; the rest of the clean-up depends on it.
    connect(alert, &QMessageBox::finished, this, [completion] { completion(); });
    alert->open();
}

void TSFolderScopeCopying::presentStagingProgressViewController()
{
    // A panel left from an earlier run is removed first, so there is at most one.
    if (m_stagingProgressViewController)
        dismissStagingProgressViewController();
    m_stagingProgressViewController = new TSFolderScopeStagingProgressViewController(&m_scope);
    m_stagingProgressViewController->setActionString(tr("Preparing…"));
    m_stagingProgressViewController->setFileIconImage(QIcon());
    m_stagingProgressViewController->setFileNameString(QString());
    connect(m_stagingProgressViewController, &TSFolderScopeStagingProgressViewController::cancelRequested, this,
            [this] {
                // The check matters because the same call would start a new commit if the copy had
                // ended before the click arrived.
                if (m_scope.isCopying())
                    confirmAndCommitFolderDiff({});
            });
    QWidget *panel = m_stagingProgressViewController->view();
    m_scope.containerView()->setOverlayView(panel);
    // The rows cannot be changed while their files are being copied;
    // dismissStagingProgressViewController() enables them again.
    if (TSFolderABViewController *detail = m_scope.detailViewController())
        detail->setEnabled(false);
    // The panel holds the focus, so that Escape reaches the Cancel Copying item and nothing else.
    panel->setFocusPolicy(Qt::StrongFocus);
    panel->setFocus();
}

void TSFolderScopeCopying::dismissStagingProgressViewController()
{
    if (m_stagingProgressViewController) {
        TSLContainerWithToolbarView *container = m_scope.isViewLoaded() ? m_scope.containerView() : nullptr;
        // The overlay is cleared only while it is still this panel, so that another view put there
        // since is left alone.
        if (container && container->overlayView() == m_stagingProgressViewController->view())
            container->setOverlayView(nullptr);
        // Destruction waits for the event loop, but the pointer is cleared at once, which makes
        // any later progress report return early.
        m_stagingProgressViewController->deleteLater();
        m_stagingProgressViewController = nullptr;
    }
    if (TSFolderABViewController *detail = m_scope.detailViewController()) {
        detail->setEnabled(true);
        detail->makeTableViewFirstResponder();
    }
    m_scope.reloadData();
}

bool TSFolderScopeCopying::dismissStagingProgressOnReload()
{
    if (!m_shouldDismissOnReload)
        return false;
    // Cleared before dismissing, because the dismissal reloads the scope itself; a nested call
    // then returns false instead of dismissing again.
    m_shouldDismissOnReload = false;
    dismissStagingProgressViewController();
    return true;
}

void TSFolderScopeCopying::setShouldDismissOnReload(bool dismiss)
{
    // Repeating a request that is still pending would only start another backup timer.
    if (dismiss == m_shouldDismissOnReload)
        return;
    m_shouldDismissOnReload = dismiss;
    if (!dismiss)
        return;
    QPointer<TSFolderScopeCopying> self(this);
    // In case no reload comes, the panel goes anyway.
    QTimer::singleShot(DismissBackupMilliseconds, this, [self] {
        if (self && self->m_shouldDismissOnReload)
            self->m_scope.reloadData();
    });
}

// True lets the caller stage the rows now. False means that an alert has been opened; if the user
// continues, changeMergeChoice() is called again with the same rows and choice.
bool TSFolderScopeCopying::shouldStageMergesForRowItems(const TSFolderScopeRowData::Rows &rows,
                                                        TSFolderMergeChoice choice)
{
    const TSScopeStateDescriptor *state = m_scope.dataController().currentStateDescriptor();
    const auto isPackage = [](const std::shared_ptr<TSFile> &file) {
        return file && TSFileSystemItemRep::filePackageCheck(file->displayURL());
    };
    const bool package = state && (isPackage(state->selectionA) || isPackage(state->selectionB));
    auto &defaults = PLUserDefaults::standardUserDefaults();
    // The stored value is the state of the "Do not show this message again" box, so true under
    // this key means that the warning is turned off.
    if (!package || defaults.boolForKey(WarnOnAppPackagesKey) || m_shownAppPackageAlert) {
        // Deferred to the next pass of the event loop, when the caller has returned and the
        // toolbar can count the choices it staged.
        QTimer::singleShot(0, this, &TSFolderScopeCopying::updateToolbarCommitStagedChoicesControl);
        return true;
    }
    // Set before the alert opens, so that the repeated changeMergeChoice() passes without asking
    // again. Cancel resets it and the next attempt asks once more.
    m_shownAppPackageAlert = true;
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), tr("Modifying App Bundles is Unsupported"),
                                  QMessageBox::NoButton, m_scope.sheetParent());
    alert->setInformativeText(tr("Modifying application bundles can damage them and prevent them from running. "
                                 "Please proceed with caution."));
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QAbstractButton *proceed = alert->addButton(tr("Continue"), QMessageBox::AcceptRole);
    alert->setCheckBox(new QCheckBox(tr("Do not show this message again"), alert));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPointer<TSFolderScopeCopying> self(this);
    connect(alert, &QMessageBox::finished, this, [self, alert, proceed, rows, choice] {
        if (!self)
            return;
        // The box is stored whichever button was pressed, so ticking it and cancelling also
        // silences later warnings.
        PLUserDefaults::standardUserDefaults().setObject(alert->checkBox()->isChecked(), WarnOnAppPackagesKey);
        if (alert->clickedButton() == proceed)
            self->m_scope.changeMergeChoice(choice, rows);
        else
            self->m_shownAppPackageAlert = false;
    });
    alert->open();
    return false;
}

bool TSFolderScopeCopying::canCloseWithError(TSScopeCloseError *error)
{
    if (!m_scope.isCopying())
        return true;
    // A caller that passes no error just gets the refusal, and m_closeRefused stays unset, so the
    // end of the run does not resume its close.
    if (!error)
        return false;
    error->description = tr("Tessellarium is still copying files. If you close this comparison your files may be left "
                            "in an inconsistent state.");
    error->recoverySuggestion = tr("Would you like to continue copying your files?");
    error->recoveryOptions = {tr("Stop Copying"), tr("Continue")};
    QPointer<TSFolderScopeCopying> self(this);
    error->attemptRecovery = [self](int option) {
        // The option is an index into recoveryOptions: 0 is Stop Copying, and 1 leaves the run
        // going.
        if (self && option == 0)
            self->m_scope.dataController().cancelCurrentCommit();
    };
    m_closeRefused = true;
    return false;
}

// Covers all shown folder scopes with a single question, and returns true only when none is
// copying or the user has chosen to quit and each run has been stopped.
bool TSFolderScopeCopying::applicationShouldTerminate()
{
    // Weak pointers, since the alert and the waiting below run event loops in which a scope may be
    // closed and deleted.
    QList<QPointer<TSFolderScopeViewController>> copying;
    for (TSFolderScopeViewController *scope : TSFolderScopeViewController::shownFolderScopes()) {
        if (scope->isCopying())
            copying << scope;
    }
    if (copying.isEmpty())
        return true;
    QWidget *parent = copying.first()->sheetParent();
    QMessageBox alert(QMessageBox::Critical, QString(),
                      tr("Tessellarium is still copying files. If you quit Tessellarium your files may be left in an "
                         "inconsistent state."),
                      QMessageBox::NoButton, parent);
    alert.setInformativeText(tr("Would you like to continue copying your files?"));
    QAbstractButton *keepCopying = alert.addButton(tr("Continue Copying"), QMessageBox::RejectRole);
    alert.addButton(tr("Quit"), QMessageBox::AcceptRole);
    alert.exec();
    if (alert.clickedButton() == keepCopying)
        return false;
    // The items being copied are rolled back before the application goes.
    for (const auto &scope : copying) {
        if (!scope)
            continue;
        scope->dataController().cancelCurrentCommit();
        QEventLoop wait;
        QTimer poll;
        // The run ends through events, so this thread must keep processing them instead of
        // blocking. Every 20 ms the poll checks whether the scope is gone or has stopped copying,
        // and then leaves the loop.
        QObject::connect(&poll, &QTimer::timeout, &wait, [&wait, scope] {
            if (!scope || !scope->isCopying())
                wait.quit();
        });
        poll.start(20);
        // If the cancel has already ended the run, there is nothing to wait for.
        if (scope->isCopying())
            wait.exec();
    }
    return true;
}

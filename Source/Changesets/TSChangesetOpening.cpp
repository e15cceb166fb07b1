/*
 * Opens changeset documents along two paths. A comparison configuration goes to git's difftool
 * through the command line, and the outcome comes back later through a handler, which the second
 * overload turns into a report to the user. A live working copy needs no git caller: an already
 * open document for the worktree is brought forward, or a document, a model and a source are made
 * here and joined in that order. The source starts producing once both the document and the model
 * are in place.
 */
#include "TSChangesetOpening.h"

#include "TGCCommandLine.h"
#include "TGCDifftoolErrorReporter.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSLGitRepository.h"
#include "TSLGitWorktree.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// The result tells whether git was started, not whether a changeset opened; that outcome reaches
// the handler. Without a configuration the handler runs before this returns.
bool TSChangesetOpening::openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                       TSDocument *parent, OpenHandler handler)
{
    if (!configuration) {
        if (handler)
            handler(nullptr, std::nullopt);
        return false;
    }
    // The wrapper passes the changeset document on as a plain document and lets callers give an
    // empty handler.
    const bool started = TGCCommandLine::standardGitCLI().launchGitDifftoolWithConfiguration(
        configuration, parent, [handler](TSChangesetDocument *document, const std::optional<PLError> &error) {
            if (handler)
                handler(document, error);
        });
    if (!started)
        QApplication::beep();
    return started;
}

void TSChangesetOpening::openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                       TSDocument *parent)
{
    // The configuration is captured by value, so it is still there for the report when the outcome
    // arrives after this call has returned.
    openChangesetForConfiguration(configuration, parent,
                                  [configuration](TSDocument *document, const std::optional<PLError> &error) {
                                      handleOpenError(error, configuration, document);
                                  });
}

void TSChangesetOpening::handleOpenError(const std::optional<PLError> &error,
                                         const TGCDifftoolConfiguration::Pointer &configuration, TSDocument *document)
{
    // The report runs later, and the document may be destroyed before then; the guarded pointer
    // turns null instead of dangling.
    const QPointer<TSDocument> shown(document);
    // A zero timeout defers the report until control is back in the event loop, so it does not run
    // inside the caller's stack.
    QTimer::singleShot(0, qApp, [error, configuration, shown] {
        // The welcome window's one-time inversion of its closing rule ends with the run.
        TSDocumentController::sharedDocumentController().postWelcomeWindowInvertClosingBehavior(false);
        TGCDifftoolErrorReporter::showOpenNotificationForConfiguration(configuration, shown, error);
    });
}

static void presentLiveChangesetOpenError(const PLError &error)
{
    // The alert has no parent and opens without blocking, so it has to delete itself on closing.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription(), QMessageBox::Ok);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// Makes URLs comparable by cleaning the path text: "/work/repo/" and "/work/./repo" both become
// "/work/repo". Symbolic links are not resolved, so two routes to one folder stay different. An
// empty URL stays empty.
static QUrl standardizedLiveChangesetURL(const QUrl &url)
{
    return url.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// Expects a URL that is already standardized, since only the models' side is cleaned for the
// comparison. Documents of other kinds, and those without a model, are passed over.
static TSChangesetDocument *openLiveChangesetDocumentForURL(const QUrl &url)
{
    for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
        auto *changeset = qobject_cast<TSChangesetDocument *>(document);
        const std::shared_ptr<TSChangesetModel> model = changeset ? changeset->changesetModel() : nullptr;
        if (model && model->isLiveWorkingCopyChangeset()
            && standardizedLiveChangesetURL(model->liveWorkingCopyURL()) == url)
            return changeset;
    }
    return nullptr;
}

TSChangesetDocument *
TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                                              const QUrl &worktreeURL, TSDocument *parent)
{
    if (!repository) {
        QApplication::beep();
        return nullptr;
    }
    const QUrl given = worktreeURL.isEmpty() ? repository->workingCopyURL() : worktreeURL;
    const QUrl url = standardizedLiveChangesetURL(given);
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    // One live changeset per worktree.
    if (!url.isEmpty()) {
        if (TSChangesetDocument *open = openLiveChangesetDocumentForURL(url)) {
            controller.selectDocument(open);
            return open;
        }
    }

    auto context = TSDocumentCreationContext::contextForIncomingChangesetInvocation();
    context->parentDocument = parent;
    context->allowChangesetSidebar = true;
    PLError error;
    // The cast also gives null for a document of another type. In that case the error may carry no
    // code, and a beep takes the place of an alert without text.
    auto *document = qobject_cast<TSChangesetDocument *>(
        controller.makeDocumentOfType(TSDocumentController::ChangesetDocumentType, context, &error));
    if (!document) {
        if (error.code() != 0)
            presentLiveChangesetOpenError(error);
        else
            QApplication::beep();
        return nullptr;
    }

    // No git process asked for this changeset, so the model is tied to the application's own
    // process.
    auto model = std::make_shared<TSChangesetModel>(qint32(QCoreApplication::applicationPid()));
    // For "/work/repo" the name is "repo" and the label "repo Working Copy". Without a URL the
    // repository's display name is used, and if that is empty too, the plain label.
    const QString name = url.isEmpty() ? repository->displayName() : QDir(url.toLocalFile()).dirName();
    model->setLabel(name.isEmpty() ? QCoreApplication::translate("TSChangesetOpening", "Working Copy")
                                   : QCoreApplication::translate("TSChangesetOpening", "%1 Working Copy").arg(name));
    model->setStatus(TSChangesetModel::Finished);
    model->setLiveWorkingCopyRepositoryName(name);
    // Live before it is handed over, or the document makes a difftool source of its own.
    model->setLiveWorkingCopyURL(url.isEmpty() ? repository->workingCopyURL() : url);
    document->setChangesetModel(model);

    const std::shared_ptr<TSWorkingCopyChangesetSource> source
        = TSWorkingCopyChangesetSource::make(document, TSLGitWorktree(repository, model->liveWorkingCopyURL()), &error);
    // The document was already made at this point, so a failure has to remove it again, or a
    // changeset without a source would stay open.
    if (!source) {
        presentLiveChangesetOpenError(error);
        controller.removeDocument(document, true);
        return nullptr;
    }
    document->setSource(source);
    source->startProducingInto(model);
    controller.selectDocument(document);
    return document;
}

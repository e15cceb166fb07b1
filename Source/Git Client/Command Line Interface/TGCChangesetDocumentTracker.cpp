/*
 * Follows the one changeset document that answers a given difftool run, from its opening to its
 * removal. The document is found either when it is added with an equal configuration or when a
 * live changeset reports that it answers the run. Both paths end in track, and the state moves
 * only forward, from Waiting to Opened to Closed, so later matches are ignored.
 */
#include "TGCChangesetDocumentTracker.h"

#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"

TGCChangesetDocumentTracker::TGCChangesetDocumentTracker(TGCDifftoolConfiguration::Pointer configuration)
    : m_trackedConfiguration(std::move(configuration))
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    connect(&documents, &TSDocumentController::didAddDocument, this, &TGCChangesetDocumentTracker::documentAdded);
    connect(&documents, &TSDocumentController::didRemoveDocument, this,
            [this](TSDocument *document) { documentRemoved(document); });
    connect(&TSChangesetModel::defaultNotificationCenter(), &TSChangesetModelNotificationCenter::liveChangesetDidAnswerDifftool,
            this, &TGCChangesetDocumentTracker::liveChangesetDidAnswerDifftool);
}

TGCChangesetDocumentTracker::~TGCChangesetDocumentTracker() = default;

TSChangesetDocument *TGCChangesetDocumentTracker::trackedDocument() const
{
    return qobject_cast<TSChangesetDocument *>(m_trackedDocument.data());
}

void TGCChangesetDocumentTracker::documentAdded(TSDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context)
{
    if (state() != Waiting || !m_trackedConfiguration)
        return;
    auto *changesetDocument = qobject_cast<TSChangesetDocument *>(document);
    if (!changesetDocument)
        return;
    // The intake gives the document its model after adding it; the context carries it meanwhile.
    std::shared_ptr<TSChangesetModel> model = changesetDocument->changesetModel();
    // Without this fallback a new document would be seen with no model and never matched, as it is
    // announced only once.
    if (!model && context)
        model = context->initialChangeset;
    const TGCDifftoolConfiguration::Pointer configuration = model ? model->difftoolConfiguration() : nullptr;
    if (!configuration || !configuration->isEqualToGitDifftoolConfiguration(*m_trackedConfiguration))
        return;
    // The changeset keeps the run's own configuration, with its tokens and display information.
    model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(m_trackedConfiguration);
    track(changesetDocument);
}

// The live changeset follows the working copy by itself: it keeps no configuration of the run.
void TGCChangesetDocumentTracker::liveChangesetDidAnswerDifftool(TSChangesetDocument *document,
                                                                 const TGCDifftoolConfiguration::Pointer &configuration)
{
    // The state test also covers a run already matched through documentAdded, so the opened
    // handler is called at most once.
    if (state() != Waiting || !m_trackedConfiguration || !document || !configuration
        || !configuration->isEqualToGitDifftoolConfiguration(*m_trackedConfiguration))
        return;
    track(document);
}

void TGCChangesetDocumentTracker::track(TSChangesetDocument *document)
{
    m_trackedDocument = document;
    // The document is stored before the state, so code that sees Opened finds a document. The
    // handler comes last and can query both.
    m_state.store(Opened);
    if (m_documentOpenedHandler)
        m_documentOpenedHandler(document);
}

void TGCChangesetDocumentTracker::documentRemoved(TSDocument *document)
{
    // Other documents close during the run too; only the tracked one ends it.
    if (state() != Opened || document != m_trackedDocument)
        return;
    m_trackedDocument = nullptr;
    m_state.store(Closed);
}

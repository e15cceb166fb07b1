/*
 * Waits for the document that answers one difftool run and follows it until it is removed. A
 * candidate comes either from the document controller or from the live changeset's callback; both
 * paths compare configurations and end in track(). The state goes from Waiting to Opened to
 * Closed, and nothing here leads back. Changesets are reached only through the installed
 * functions, which have to be set before a tracker is made.
 */
#include "TGCChangesetDocumentTracker.h"

#include "TSDocumentController.h"

namespace {

TGCChangesetDocumentTracker::ChangesetDocuments &installedChangesetDocuments()
{
    // Made on first use, so installing does not depend on the order in which static objects are
    // initialised.
    static TGCChangesetDocumentTracker::ChangesetDocuments documents;
    return documents;
}

} // namespace

void TGCChangesetDocumentTracker::setChangesetDocuments(ChangesetDocuments documents)
{
    installedChangesetDocuments() = std::move(documents);
}

const TGCChangesetDocumentTracker::ChangesetDocuments &TGCChangesetDocumentTracker::changesetDocuments()
{
    return installedChangesetDocuments();
}

TGCChangesetDocumentTracker::TGCChangesetDocumentTracker(TGCDifftoolConfiguration::Pointer configuration)
    : m_trackedConfiguration(std::move(configuration))
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    connect(&documents, &TSDocumentController::didAddDocument, this, &TGCChangesetDocumentTracker::documentAdded);
    connect(&documents, &TSDocumentController::didRemoveDocument, this,
            [this](TSDocument *document) { documentRemoved(document); });
    // Read once, here: a function installed later does not reach trackers that already exist.
    if (const auto &observe = changesetDocuments().observeLiveChangesetAnswers) {
        observe(this, [this](TSChangesetDocument *document, const TGCDifftoolConfiguration::Pointer &configuration) {
            liveChangesetDidAnswerDifftool(document, configuration);
        });
    }
}

TGCChangesetDocumentTracker::~TGCChangesetDocumentTracker() = default;

TSChangesetDocument *TGCChangesetDocumentTracker::trackedDocument() const
{
    const auto &asChangeset = changesetDocuments().changesetDocument;
    return m_trackedDocument && asChangeset ? asChangeset(m_trackedDocument.data()) : nullptr;
}

void TGCChangesetDocumentTracker::documentAdded(TSDocument *document,
                                                const std::shared_ptr<TSDocumentCreationContext> &context)
{
    // The first match wins; a later document with an equal configuration is left alone.
    if (state() != Waiting || !m_trackedConfiguration)
        return;
    const ChangesetDocuments &changesets = changesetDocuments();
    TSChangesetDocument *changesetDocument
        = changesets.changesetDocument ? changesets.changesetDocument(document) : nullptr;
    if (!changesetDocument)
        return;
    // Called without a check, as is replaceDifftoolConfiguration below: whoever installs
    // changesetDocument must install these two as well.
    const TGCDifftoolConfiguration::Pointer configuration
        = changesets.difftoolConfiguration(changesetDocument, context);
    if (!configuration || !configuration->isEqualToGitDifftoolConfiguration(*m_trackedConfiguration))
        return;
    // The changeset keeps the run's own configuration, with its tokens and display information.
    changesets.replaceDifftoolConfiguration(changesetDocument, context, m_trackedConfiguration);
    // Comes after the replacement, so the opened handler already finds the run's own configuration
    // in the document.
    track(changesetDocument, document);
}

// The live changeset follows the working copy by itself: it keeps no configuration of the run.
void TGCChangesetDocumentTracker::liveChangesetDidAnswerDifftool(TSChangesetDocument *document,
                                                                 const TGCDifftoolConfiguration::Pointer &configuration)
{
    const auto &asDocument = changesetDocuments().document;
    if (state() != Waiting || !m_trackedConfiguration || !document || !configuration || !asDocument
        || !configuration->isEqualToGitDifftoolConfiguration(*m_trackedConfiguration))
        return;
    track(document, asDocument(document));
}

void TGCChangesetDocumentTracker::track(TSChangesetDocument *document, TSDocument *asDocument)
{
    // Document and state are set before the handler runs, so a handler that asks the tracker sees
    // it opened.
    m_trackedDocument = asDocument;
    m_state.store(Opened);
    if (m_documentOpenedHandler)
        m_documentOpenedHandler(document);
}

void TGCChangesetDocumentTracker::documentRemoved(TSDocument *document)
{
    // Other documents closing, or a removal before anything matched, change nothing.
    if (state() != Opened || document != m_trackedDocument)
        return;
    m_trackedDocument = nullptr;
    m_state.store(Closed);
}

#pragma once

#include "TGCDifftoolConfiguration.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class TSChangesetDocument;
class TSDocument;
class TSDocumentCreationContext;

// Watches the document controller during one git difftool run to catch the
// changeset document the run opens (the first added changeset document whose
// configuration equals the run's, or the live changeset that answers a run
// over the whole working copy) and to notice when it closes. Waiting,
// then opened, then closed; no other transitions. Notices arrive on the main
// thread; the state may be read from any thread.
class TGCChangesetDocumentTracker : public QObject
{
    Q_OBJECT

public:
    enum State : quint64 { Waiting = 0, Opened = 1, Closed = 2 };

    // What the git command line asks of changeset documents, whose class
    // sits above it. The changeset document class installs them when it
    // registers; until then no document is recognised as a changeset.
    struct ChangesetDocuments
    {
        // The document as a changeset document; null for any other document.
        std::function<TSChangesetDocument *(TSDocument *)> changesetDocument;
        std::function<TSDocument *(TSChangesetDocument *)> document;
        // The configuration of the document's changeset: its model's, else
        // that of the model the creation context carries (the intake gives the
        // document its model after adding it); null without one.
        std::function<TGCDifftoolConfiguration::Pointer(TSChangesetDocument *,
                                                        const std::shared_ptr<TSDocumentCreationContext> &)>
            difftoolConfiguration;
        // Gives that same changeset an equal configuration in place of its own.
        std::function<void(TSChangesetDocument *, const std::shared_ptr<TSDocumentCreationContext> &,
                           const TGCDifftoolConfiguration::Pointer &)>
            replaceDifftoolConfiguration;
        // Calls the handler, for as long as the receiver lives, whenever the
        // worktree's live changeset answers a run.
        std::function<void(
            QObject *receiver,
            std::function<void(TSChangesetDocument *, const TGCDifftoolConfiguration::Pointer &)> handler)>
            observeLiveChangesetAnswers;
    };
    static void setChangesetDocuments(ChangesetDocuments documents);
    static const ChangesetDocuments &changesetDocuments();

    explicit TGCChangesetDocumentTracker(TGCDifftoolConfiguration::Pointer configuration);
    ~TGCChangesetDocumentTracker() override;

    State state() const { return m_state.load(); }
    bool documentHasBeenOpened() const { return state() != Waiting; }
    bool documentHasBeenClosed() const { return state() == Closed; }
    TSChangesetDocument *trackedDocument() const;
    const TGCDifftoolConfiguration::Pointer &trackedConfiguration() const { return m_trackedConfiguration; }
    void setDocumentOpenedHandler(std::function<void(TSChangesetDocument *)> handler)
    {
        m_documentOpenedHandler = std::move(handler);
    }

    void documentAdded(TSDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context);
    void documentRemoved(TSDocument *document);
    void liveChangesetDidAnswerDifftool(TSChangesetDocument *document,
                                        const TGCDifftoolConfiguration::Pointer &configuration);

private:
    void track(TSChangesetDocument *document, TSDocument *asDocument);

    TGCDifftoolConfiguration::Pointer m_trackedConfiguration;
    std::atomic<State> m_state{Waiting};
    QPointer<TSDocument> m_trackedDocument;
    std::function<void(TSChangesetDocument *)> m_documentOpenedHandler;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TSChangesetModel;
class TSDocument;
class TSResource;

// The options a document is made with: its first resources (or changeset),
// the document whose window tab group it joins, the saved window frame, and
// the flags that later code reads back to learn how the document came to be
// (example files, waiting for the first load, auto-selection, changeset
// sidebar, file history at once). A handler may replace the new document.
// Not copied: its maker, the document and the add notification share one
// record. Main thread only.
class TSDocumentCreationContext
{
public:
    using CompletionHandler = std::function<TSDocument *(TSDocument *document)>;

    static std::shared_ptr<TSDocumentCreationContext> context()
    {
        return std::make_shared<TSDocumentCreationContext>();
    }
    // Changeset windows from the command line and live working copies show only once loaded.
    static std::shared_ptr<TSDocumentCreationContext> contextForIncomingChangesetInvocation();
    static std::shared_ptr<TSDocumentCreationContext> contextForIncomingMergeInvocation();

    QList<std::shared_ptr<TSResource>> initialDocumentResources;
    std::shared_ptr<TSChangesetModel> initialChangeset;
    // Weak: the parent may close before the new window is shown.
    QPointer<TSDocument> parentDocument;
    QString windowFrameString;
    // Recorded for the callers' sake; nothing in the application reads it.
    bool makeNewDocumentActive = true;
    bool isExampleDocument = false;
    bool waitForReadyToDisplay = false;
    bool initiallyAutoSelectsLastItem = false;
    bool allowChangesetSidebar = true;
    bool forceOpenHistory = false;
    // Where the file history starts; empty means the default reference.
    QString historyReferenceName;
    CompletionHandler completionHandler;
    // The "Creation" value the usage event reports; empty lets the document
    // controller choose. The intake names its own new documents "New", so
    // that such a document is reported once.
    QString analyticsCreation;
};

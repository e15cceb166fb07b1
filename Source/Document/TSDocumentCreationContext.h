#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TSDocument;
class TSResource;

// The options a document is made with: its first resources, the document
// whose window tab group it joins, whether the window waits until the
// document has loaded, the auto-selection flag and the saved window frame;
// a handler may replace the new document. Shared by its maker and the
// document; main thread only.
class TSDocumentCreationContext
{
public:
    using CompletionHandler = std::function<TSDocument *(TSDocument *document)>;

    static std::shared_ptr<TSDocumentCreationContext> context() { return std::make_shared<TSDocumentCreationContext>(); }

    QList<std::shared_ptr<TSResource>> initialDocumentResources;
    // Weak: the parent may close before the new window is shown.
    QPointer<TSDocument> parentDocument;
    bool waitForReadyToDisplay = false;
    bool initiallyAutoSelectsLastItem = false;
    QString windowFrameString;
    CompletionHandler completionHandler;
};

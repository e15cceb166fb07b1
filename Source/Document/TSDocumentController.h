#pragma once

#include "TSDifference.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSOrigin.h"
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class PLError;
class QAction;
class QMenu;
class QMimeData;
struct TSLPasteboardContent;
class TGCDifftoolConfiguration;
class TSLRecentDocument;
class TSMainWindowController;

// The application's one document controller: maps the document types to
// their document classes, makes a document of a type from a creation
// context, lists it and shows its window, and removes it on close with the
// notifications that the rest of the application and waiting command-line
// tools rely on. It also remembers the most recently used document that
// still exists and finds open documents by files, kind or label. Owns the
// listed documents; main thread only.
class TSDocumentController : public QObject
{
    Q_OBJECT

public:
    static inline const QString ComparisonDocumentType = QStringLiteral("app.tessellarium.comparison");
    static inline const QString ChangesetDocumentType = QStringLiteral("app.tessellarium.changeset");
    static inline const QString MergeDocumentType = QStringLiteral("app.tessellarium.merge");

    static inline const QString TSDocumentControllerDidAddDocument
        = QStringLiteral("TSDocumentControllerDidAddDocument");
    static inline const QString TSDocumentControllerDidRemoveDocument
        = QStringLiteral("TSDocumentControllerDidRemoveDocument");
    static inline const QString TSDocumentWillOpenNotification = QStringLiteral("TSDocumentWillOpenNotification");
    static inline const QString TSDocumentWasClosedNotification = QStringLiteral("TSDocumentWasClosedNotification");
    static inline const QString TSMergeFinishedByResolvingNotification
        = QStringLiteral("TSMergeFinishedByResolvingNotification");
    static inline const QString TSMergeFinishedWithoutResolvingNotification
        = QStringLiteral("TSMergeFinishedWithoutResolvingNotification");
    static inline const QString TSCloseTabNotification = QStringLiteral("TSCloseTabNotification");
    static inline const QString UnknownDocumentTypeFormat
        = QStringLiteral("No document class is registered for the type “%1”.");

    using DocumentClass = std::function<TSDocument *()>;
    // Runs a git comparison into a changeset window; true when it started.
    using ChangesetOpener = std::function<bool(const std::shared_ptr<TGCDifftoolConfiguration> &configuration)>;
    static inline const QString CouldNotOpenRecentFormat = QStringLiteral("The document %1 could not be opened.");
    static inline const QString TSErrorDomain = QStringLiteral("TSErrorDomain");
    static inline const QString RecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
    static inline const QString ClearMenuTitle = QStringLiteral("Clear Menu");

    static TSDocumentController &sharedDocumentController();

    // Document types. The document classes register themselves for the three types.
    QString defaultType() const { return ComparisonDocumentType; }
    void registerDocumentClass(const QString &type, DocumentClass documentClass);
    DocumentClass documentClassForType(const QString &type) const;

    // Null with the error when the type has no class; null without one when
    // the context's handler declined the document.
    TSDocument *makeDocumentOfType(const QString &type, const std::shared_ptr<TSDocumentCreationContext> &context,
                                   PLError *error = nullptr);

    const QList<TSDocument *> &documents() const { return m_documents; }
    void addDocument(TSDocument *document);
    // Removes, closes the window, tells the listeners, and lets the document go.
    void removeDocument(TSDocument *document);
    void removeDocument(TSDocument *document, bool closingWindowControllerIfNeeded);

    TSDocument *mostRecentlyUsedStillExistingDocument();
    void setMostRecentlyUsedStillExistingDocument(TSDocument *document)
    {
        m_mostRecentlyUsedStillExistingDocument = document;
    }
    // The current document: the one whose window is active, else none.
    TSDocument *currentDocument() const;

    void selectDocument(TSDocument *document);

    TSDocument *findDocumentWithURLResources(const QList<QUrl> &urls) const;
    TSDocument *documentToAddFilesToForDocumentType(int documentType);
    QList<TSDocument *> comparisonDocumentsToAddFilesToForLabel(const QString &label) const;

    // Posted by the document windows as they become key or resign it.
    void postDocumentDidBecomeActive(TSDocument *document);
    void postDocumentWillResignActive(TSDocument *document);
    // Posted by the scope data observer (asynchronously on the main thread).
    void postDocumentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference);
    // Lets the recent comparisons take in the document's present state: an
    // open document of a known kind that is listed there already or asks to
    // be tracked; never the one being reopened from them.
    void noteNewRecentDocument(TSDocument *document);
    TSDocument *documentCurrentlyBeingOpenedFromRecents() const { return m_documentCurrentlyBeingOpenedFromRecents; }
    // Brings the entry's open documents forward, or rebuilds the comparison
    // from its state in a window of its frame, or runs its changeset again;
    // false (after telling the user, or a beep) when none of these can be done.
    bool openRecentDocument(const TSLRecentDocument &entry);
    // The error shown when an entry cannot be reopened: the entry's name in
    // the text, the underlying error's texts as the suggestion.
    static PLError couldNotOpenRecentDocumentError(const QString &displayName, const PLError &underlying);
    // The Open Recent submenu: rebuilt each time it is about to show, from the validated list.
    void setRecentDocumentsMenu(QMenu *menu);
    QMenu *recentDocumentsMenu() const;
    void recentDocumentsMenuNeedsUpdate(QMenu *menu);
    Q_INVOKABLE void clearRecentDocuments(QObject *sender = nullptr);
    // Documents are never reopened from a file: the handler gets the
    // user-cancelled error (3072), always on a later turn of the event loop.
    void reopenDocumentForURL(
        const QUrl &url, const QUrl &contentsURL, bool display,
        std::function<void(TSDocument *document, bool alreadyOpen, const PLError &error)> completionHandler);
    // Installed by the changeset document, which lies above this library.
    void setChangesetOpener(ChangesetOpener opener) { m_changesetOpener = std::move(opener); }
    bool openChangesetForConfiguration(const std::shared_ptr<TGCDifftoolConfiguration> &configuration);
    // The local notification "TSLWelcomeWindowInvertClosingBehavior", which
    // the welcome window (a layer above) receives through the signal.
    void postWelcomeWindowInvertClosingBehavior(const QVariant &object)
    {
        emit welcomeWindowInvertClosingBehaviorPosted(object);
    }

    // Menu commands.
    static inline const QString MergeLabelFormat = QStringLiteral("Merge: %1");
    static inline const QString MergedFileName = QStringLiteral("Merged");
    // Stages what a pasteboard holds into the window's document, or a new
    // document without a window (or the document a request names);
    // installed by the staging controller, which lies above.
    using PasteboardStager = std::function<TSDocument *(
        const TSLPasteboardContent &content, TSMainWindowController *windowController, TSOriginValue origin)>;
    void setPasteboardStager(PasteboardStager stager) { m_pasteboardStager = std::move(stager); }
    TSDocument *stagePasteboard(const TSLPasteboardContent &content, TSMainWindowController *windowController,
                                TSOriginValue origin);
    // Stages the clipboard with the origin "Clipboard".
    Q_INVOKABLE void newDocumentFromClipboard(QObject *sender = nullptr);
    // A three-way merge of the current text comparison's two files: A, B, an
    // empty "Merged" file of their common type and a copy of A as the base,
    // in a new tab of that comparison's window. Without a current two-file
    // text comparison (the command's enabling conditions) nothing happens.
    Q_INVOKABLE TSDocument *newMergeDocumentFromCurrentDocument(QObject *sender = nullptr);
    bool canMakeMergeDocumentFromCurrentDocument() const;
    // Whether the menu item of the command named by the action is enabled
    // now (the clipboard is read afresh); nothing for an action that is not
    // the controller's.
    std::optional<bool> validateMenuItemForAction(const QByteArray &action) const;
    // The same for a menu item (its action property); the controller's
    // answer for the actions it does not name is yes.
    Q_INVOKABLE bool validateMenuItem(QAction *item) const;

    // What a pasteboard holds for a comparison. An image is anything QImage
    // can read; an empty plain text counts as text here, though it gives no content.
    static bool canReadDynamicContentObjectFromPasteboard(const QMimeData *pasteboard);
    static bool canReadAddObjectFromPasteboard(const QMimeData *pasteboard);
    // Files go into every scope; otherwise what the scope shows (nothing
    // given: text or image; the folder scope: nothing else).
    static bool canReadPasteboard(const QMimeData *pasteboard, const std::optional<QString> &scopeIdentifier);
    // 2 for an image (even beside text), 1 for text, 0 for nothing.
    static int documentTypeForDynamicContentObjectFromPasteboard(const QMimeData *pasteboard);
    // The image (a QImage) or the non-empty text (a QString); invalid otherwise.
    static QVariant dynamicContentObjectFromPasteboard(const QMimeData *pasteboard);

signals:
    void didAddDocument(TSDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context);
    void didRemoveDocument(TSDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context);
    void documentWillOpen(TSDocument *document);
    void documentWasClosed(TSDocument *document);
    void documentDidBecomeActive(TSDocument *document);
    void documentWillResignActive(TSDocument *document);
    void documentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference);
    void welcomeWindowInvertClosingBehaviorPosted(const QVariant &object);
    // Every note, before the rules decide whether the recents take it.
    void recentDocumentNoted(TSDocument *document);

private:
    TSDocumentController();
    void showWindowForDocument(TSDocument *document);
    void showWindowWhenReady(TSDocument *document);

    QHash<QString, DocumentClass> m_documentClasses;
    QList<TSDocument *> m_documents;
    QPointer<TSDocument> m_mostRecentlyUsedStillExistingDocument;
    QPointer<TSDocument> m_documentCurrentlyBeingOpenedFromRecents;
    QPointer<QMenu> m_recentDocumentsMenu;
    ChangesetOpener m_changesetOpener;
    PasteboardStager m_pasteboardStager;
};

/*
 * Connects the open documents with the list kept by TSLRecentDocumentsManager, in both directions.
 * Noting a document runs it through several checks before its state enters the list. Opening an
 * entry goes the other way: documents already open come first, then a rebuild from the saved
 * state, then a changeset run. The Open Recent menu is filled from the list just before it shows,
 * and its items lead into that same opening path. While a document is being rebuilt, a member
 * marks it so that notes about it are ignored until it is complete.
 */
#include "TSDocumentController.h"
#include "TSLAnalyticsDocument.h"

#include "TSComparisonDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

void TSDocumentController::noteNewRecentDocument(TSDocument *document)
{
    // The signal goes out even for a null document, so a listener has to check its argument.
    emit recentDocumentNoted(document);
    // A document still being restored holds only part of its state, and noting it now could
    // overwrite the good entry it is built from.
    if (!document || document == m_documentCurrentlyBeingOpenedFromRecents)
        return;
    // A document already removed from the controller's list, or not yet added, is not recorded.
    if (!m_documents.contains(document))
        return;
    TSLRecentDocumentsManager &recents = TSLRecentDocumentsManager::sharedManager();
    if (!recents.documentIsInRecents(*document) && !document->documentShouldBeTrackedInRecents())
        return;
    if (document->documentType() == TSDocument::OtherType)
        return;
    recents.addToRecents(*document);
}

bool TSDocumentController::openChangesetForConfiguration(const std::shared_ptr<TGCDifftoolConfiguration> &configuration)
{
    return configuration && m_changesetOpener && m_changesetOpener(configuration);
}

PLError TSDocumentController::couldNotOpenRecentDocumentError(const QString &displayName, const PLError &underlying)
{
    QString description = CouldNotOpenRecentFormat.arg(QStringLiteral("\u201C%1\u201D").arg(displayName));
    const QString underlyingDescription = underlying.localizedDescription();
    const QString underlyingSuggestion = underlying.userInfo().value(RecoverySuggestionErrorKey).toString();
    QString suggestion;
    // An underlying error "File missing." with the suggestion "Restore it." adds the first to the
    // text and keeps the second as the suggestion. Without a suggestion, "File missing." moves
    // into that place instead, so it is not shown twice.
    if (!underlyingDescription.isEmpty() && !underlyingSuggestion.isEmpty()) {
        description += QLatin1Char(' ') + underlyingDescription;
        suggestion = underlyingSuggestion;
    } else {
        suggestion = underlyingDescription;
    }
    return PLError(TSErrorDomain, 0,
                   {{PLError::LocalizedDescriptionKey, description},
                    {RecoverySuggestionErrorKey, suggestion},
                    {PLError::UnderlyingErrorKey, QVariant::fromValue(underlying)}});
}

static void presentRecentDocumentError(const PLError &error)
{
    // open() returns at once, so the box must outlive this function; it lives on the heap and
    // deletes itself when closed.
    auto *alert = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                                  error.localizedDescription(), QMessageBox::Ok);
    alert->setInformativeText(error.userInfo().value(TSDocumentController::RecoverySuggestionErrorKey).toString());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

bool TSDocumentController::openRecentDocument(const TSLRecentDocument &entry)
{
    bool selected = false;
    // The loop walks a copy, so a change to the controller's list during selection cannot disturb
    // it. It does not stop at the first match: each document with the entry's guid is brought
    // forward.
    for (TSDocument *document : QList(m_documents)) {
        if (document->guid() == entry.guid) {
            selectDocument(document);
            selected = true;
        }
    }
    if (selected)
        return true;

    const QVariantMap state = entry.restorableStateDictionary();
    // Filled by the comparison check and read only at the end, once the changeset route has been
    // ruled out too.
    PLError comparisonError;
    const DocumentClass comparisonClass = documentClassForType(defaultType());
    if (comparisonClass && TSComparisonDocument::canCreateDocumentFromRestorableState(state, &comparisonError)) {
        auto *document = qobject_cast<TSComparisonDocument *>(comparisonClass());
        document->setCreationContext(TSDocumentCreationContext::context());
        // Set before the state is restored, so that notes sent during the restoring, adding and
        // showing are already ignored.
        m_documentCurrentlyBeingOpenedFromRecents = document;
        document->restoreComparisonState(state);
        addDocument(document);
        auto windowContext = TSDocumentCreationContext::context();
        windowContext->windowFrameString = entry.frameString;
        document->windows().makeWindowControllersWithContext(windowContext);
        showWindowForDocument(document);
        TSLAnalyticsDocument::trackNewDocument(
            *document, QVariantMap{{QStringLiteral("Creation"), QStringLiteral("Open Recent")}});
        // The marker must be cleared first, or the note that follows would be dropped as one about
        // a document still being opened.
        m_documentCurrentlyBeingOpenedFromRecents = nullptr;
        noteNewRecentDocument(document);
        return true;
    }
    if (TSLRecentDocumentsManager::documentClassCanRestoreEntry(TSLRecentDocumentsManager::DocumentClass::Changeset,
                                                                entry))
        return openChangesetForConfiguration(entry.difftoolConfiguration());
    // An alert needs both a name and a reason; lacking either, a beep is the only answer.
    if (entry.displayName.isEmpty() || comparisonError.isNull()) {
        QApplication::beep();
        return false;
    }
    presentRecentDocumentError(couldNotOpenRecentDocumentError(entry.displayName, comparisonError));
    return false;
}

void TSDocumentController::setRecentDocumentsMenu(QMenu *menu)
{
    m_recentDocumentsMenu = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { recentDocumentsMenuNeedsUpdate(menu); });
}

QMenu *TSDocumentController::recentDocumentsMenu() const
{
    return m_recentDocumentsMenu;
}

void TSDocumentController::recentDocumentsMenuNeedsUpdate(QMenu *menu)
{
    // A menu replaced by a later setRecentDocumentsMenu call stays connected, and its signal is
    // ignored here.
    if (menu != m_recentDocumentsMenu)
        return;
    // Clearing also deletes the old actions the menu owns, and their connections with them, so
    // repeated showings do not pile up handlers.
    menu->clear();
    const TSLRecentDocument::List entries = TSLRecentDocumentsManager::sharedManager().recentDocuments();
    for (const TSLRecentDocument::Pointer &entry : entries) {
        QAction *item = menu->addAction(entry->documentIcon(), entry->displayName);
        connect(item, &QAction::triggered, this, [this, entry] { openRecentDocument(*entry); });
    }
    const QString clearTitle = QCoreApplication::translate("TSDocumentController", "Clear Menu");
    // An empty list leaves a single disabled item, without a separator.
    if (entries.isEmpty()) {
        menu->addAction(clearTitle)->setEnabled(false);
        return;
    }
    menu->addSeparator();
    connect(menu->addAction(clearTitle), &QAction::triggered, this, [this] { clearRecentDocuments(); });
}

void TSDocumentController::clearRecentDocuments(QObject *)
{
    TSLRecentDocumentsManager::sharedManager().clearRecentDocuments();
}

void TSDocumentController::reopenDocumentForURL(
    const QUrl &, const QUrl &, bool,
    std::function<void(TSDocument *document, bool alreadyOpen, const PLError &error)> completionHandler)
{
    QTimer::singleShot(0, this, [completionHandler = std::move(completionHandler)] {
        // Calling an empty std::function would throw, so a missing handler is passed over.
        if (completionHandler)
            completionHandler(nullptr, false, PLError(PLError::CocoaDomain, PLError::UserCancelledCode));
    });
}

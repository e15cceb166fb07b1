/*
 * Words a document's prompts around the files concerned. A message is first formatted with the
 * document's quoted display name; that name is then cut out and the names of one or two files are
 * joined in. Both steps must quote the same display name with the same format, or the cut finds
 * nothing. A null string means that no rewording applies, and the close and revert texts then fall
 * back to the message as first formatted.
 */
#include "TSDocumentPromptTexts.h"

#include "TSURLDisplayNameAdditions.h"

TSDocumentPromptTexts::TSDocumentPromptTexts(const TSDocument &document)
    : m_document(document)
{
}

// A file's name in a prompt, quoted; two files of the same name are told
// apart by the folder in which their paths part.
static QString alertNameOfURL(const QUrl &url, const QList<QUrl> &others)
{
    const QString name = grnl_displayNameForLastPathComponent(url);
    // The folder is looked up by the URL's position among exactly two, so a URL outside that pair,
    // or one among three, goes by its plain name.
    if (others.size() == 2 && others.contains(url)) {
        if (const auto divergent = grnl_displayNamesForDivergentComponentsOfURLs(others)) {
            const QString folder = divergent->at(others.indexOf(url));
            if (!folder.isEmpty() && folder != name)
                return TSDocument::QuotedNameInFolderFormat.arg(name, folder);
        }
    }
    return TSDocument::QuotedNameFormat.arg(name);
}

// Applies the word changes to the prompt's own words only, then puts the
// names where the document's quoted name stood: a file called
// "document.txt" keeps its name.
static QString replacingQuotedName(const QString &original, const QString &quotedName, const QString &names,
                                   const QList<QPair<QString, QString>> &wordChanges)
{
    // A name that occurs once gives two pieces and one insertion. If it doesn't occur, the single
    // piece still gets the word changes but no file name is inserted.
    QStringList pieces = original.split(quotedName);
    for (QString &piece : pieces) {
        for (const auto &[word, replacement] : wordChanges)
            piece.replace(word, replacement);
    }
    return pieces.join(names);
}

static QString adjustedAlertString(const TSDocument &document, const QString &original, const QList<QUrl> &relevantURLs,
                                   QList<QPair<QString, QString>> wordChanges)
{
    const QString quotedName = TSDocument::QuotedNameFormat.arg(document.names().displayName());
    const QList<QUrl> others = document.urlsOfResourcesWithUnsavedChanges(false);
    if (relevantURLs.size() == 1)
        return replacingQuotedName(original, quotedName, alertNameOfURL(relevantURLs.first(), others), wordChanges);
    // Null rather than empty: callers test isNull() to tell "not reworded" from a reworded text.
    if (relevantURLs.size() != 2)
        return QString();
    // Runs for two files only, and ahead of the caller's own word changes, which therefore see the
    // plural already in place.
    wordChanges.prepend({QStringLiteral("document"), QStringLiteral("documents")});
    const QString names = TSDocument::TwoNamesFormat.arg(alertNameOfURL(relevantURLs.at(0), others),
                                                         alertNameOfURL(relevantURLs.at(1), others));
    return replacingQuotedName(original, quotedName, names, wordChanges);
}

QString TSDocumentPromptTexts::adjustedDocumentAlertString(const QString &originalString,
                                                           const QList<QUrl> &relevantURLs) const
{
    return adjustedAlertString(m_document, originalString, relevantURLs, {});
}

TSDocument::AlertTexts TSDocumentPromptTexts::closeAlertTexts() const
{
    const QList<QUrl> unsaved = m_document.urlsOfResourcesWithUnsavedChanges(true);
    // The folder formats hold one or two names, so with no unsaved URL, or with three or more, a
    // folder comparison gets the save prompt below.
    if (m_document.documentType() == TSDocument::FolderType && !unsaved.isEmpty() && unsaved.size() <= 2) {
        // Names are told apart against this list, not against the one or two being named, since
        // alertNameOfURL needs both URLs of a pair even when only one is unsaved.
        const QList<QUrl> all = m_document.urlsOfResourcesWithUnsavedChanges(false);
        const QString place = unsaved.size() == 1
            ? TSDocument::OneFolderFormat.arg(alertNameOfURL(unsaved.first(), all))
            : TSDocument::TwoFoldersFormat.arg(alertNameOfURL(unsaved.at(0), all), alertNameOfURL(unsaved.at(1), all));
        return {TSDocument::PendingFolderChangesMessageFormat.arg(place),
                TSDocument::PendingFolderChangesInformativeText,
                {TSDocument::ReviewChangesButton, TSDocument::DiscardButton, TSDocument::CancelButton}};
    }
    const QString original
        = TSDocument::SaveChangesMessageFormat.arg(TSDocument::QuotedNameFormat.arg(m_document.names().displayName()));
    // The null string keeps the comparison's own name in the message for folders.
    const QString adjusted = m_document.documentType() == TSDocument::FolderType
        ? QString()
        : adjustedDocumentAlertString(original, unsaved);
    return {adjusted.isNull() ? original : adjusted,
            TSDocument::SaveChangesInformativeText,
            {TSDocument::SaveButton, TSDocument::DontSaveButton, TSDocument::CancelButton}};
}

TSDocument::AlertTexts TSDocumentPromptTexts::revertAlertTexts() const
{
    const QString original
        = TSDocument::RevertMessageFormat.arg(TSDocument::QuotedNameFormat.arg(m_document.names().displayName()));
    const QString adjusted
        = adjustedAlertString(m_document, original, m_document.urlsOfResourcesWithUnsavedChanges(false),
                              {{QStringLiteral("version"), QStringLiteral("versions")}});
    return {adjusted.isNull() ? original : adjusted,
            TSDocument::RevertInformativeText,
            {TSDocument::RevertButton, TSDocument::CancelButton}};
}

/*
 * Turns the inputs of a comparison run (texts, files or folders) into staged content, in a window
 * already open or in a new document. Texts are written, files kept and folders filled with links
 * first; the compare functions then hand the results to the shared staging controller. Each of
 * these asks intentTargetWindow for a window and, without one, makes a document and labels it with
 * the run's title, by which a later run can find it.
 */
#include "TSLAppIntentActions.h"

#include "NSURLGRNLAdditions.h"
#include "PLPrivateTemporaryDirectory.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSLAnalytics.h"
#include "TSLCommitChangesetLookup.h"
#include "TSLHexUtils.h"
#include "TSMainWindowController.h"
#include "TSStagedURL.h"
#include "TSStagingController.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

static TSStagingController &intentStaging()
{
    return TSStagingController::sharedController();
}

TSDocument *TSLAppIntentActions::documentToReuseForDocumentTitle(const std::optional<QString> &title)
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // A title without a match gives null, not the most recent document: value(0) on an empty list
    // of pointers is null. The run then opens a new document, so files meant for "Release" do not
    // land in an unrelated comparison.
    if (title)
        return documents.comparisonDocumentsToAddFilesToForLabel(*title).value(0);
    return documents.mostRecentlyUsedStillExistingDocument();
}

// The window a run adds to; none when it opens a new document.
static TSMainWindowController *intentTargetWindow(bool openInNewWindow, const std::optional<QString> &documentTitle)
{
    if (openInNewWindow)
        return nullptr;
    TSDocument *document = TSLAppIntentActions::documentToReuseForDocumentTitle(documentTitle);
    return document ? document->windows().mainWindowController() : nullptr;
}

QList<TSLAppIntentActions::WrittenText> TSLAppIntentActions::writeTexts(const QStringList &texts)
{
    QList<WrittenText> written;
    for (const QString &text : texts)
        written.append({text, TSDynamicFileManager::writeContentObject(text, QString())});
    return written;
}

static std::shared_ptr<TSResource> intentTextResource(const TSLAppIntentActions::WrittenText &text,
                                                      const std::optional<QString> &name)
{
    auto resource = TSDynamicFileManager::sharedManager().dynamicFileResourceForWrittenFile(
        text.path, text.text, QString(), TSOrigin::ShortcutIntent);
    if (resource && name)
        resource->setDisplayName(*name);
    return resource;
}

static TSDocument *documentOfIntentWindow(TSMainWindowController *window)
{
    for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
        if (document->windows().mainWindowController() == window)
            return document;
    }
    return nullptr;
}

// Takes a null document, so the result of a staging call can be passed straight in. It is called
// just where a document was made; a reused one keeps its label.
static void labelNewDocument(TSDocument *document, const std::optional<QString> &documentTitle)
{
    if (document && documentTitle)
        document->names().setLabel(*documentTitle);
}

// With a window, the texts are added one at a time and each gets inputName. Without one, they go
// over in a single call, so two texts become one comparison and not two documents.
void TSLAppIntentActions::compareTexts(const QList<WrittenText> &texts, const std::optional<QString> &inputName,
                                       bool openInNewWindow, const std::optional<QString> &documentTitle)
{
    TSMainWindowController *window = intentTargetWindow(openInNewWindow, documentTitle);
    if (window) {
        TSDocument *document = documentOfIntentWindow(window);
        for (const WrittenText &text : texts) {
            if (auto resource = intentTextResource(text, inputName))
                intentStaging().addResources({resource}, std::nullopt, document, true, true);
        }
        return;
    }
    TSStagingController::ResourceList resources;
    // Two or more texts at once make one comparison of unnamed texts.
    const std::optional<QString> name = texts.size() == 1 ? inputName : std::nullopt;
    for (const WrittenText &text : texts) {
        if (auto resource = intentTextResource(text, name))
            resources.append(resource);
    }
    if (resources.isEmpty())
        return;
    labelNewDocument(intentStaging().makeDocumentForNewTSResources(resources, std::nullopt, nullptr, false, true),
                     documentTitle);
}

QList<QUrl> TSLAppIntentActions::reliableFileURLs(const QList<QUrl> &urls)
{
    QList<QUrl> reliable;
    for (const QUrl &url : urls) {
        const QUrl kept = grnl_reliableFileURL(url);
        if (!kept.isEmpty())
            reliable.append(kept);
    }
    return reliable;
}

void TSLAppIntentActions::compareFileURLs(const QList<QUrl> &urls, bool openInNewWindow,
                                          const std::optional<QString> &documentTitle)
{
    // The list can be empty although the request named files, because reliableFileURLs drops those
    // it cannot keep. No document is made then.
    if (urls.isEmpty())
        return;
    if (TSMainWindowController *window = intentTargetWindow(openInNewWindow, documentTitle)) {
        for (const QUrl &url : urls)
            intentStaging().addURLsFromIntent({url}, window, false);
        return;
    }
    labelNewDocument(intentStaging().documentForFileURLs(urls), documentTitle);
}

bool TSLAppIntentActions::allURLsAreFolders(const QList<QUrl> &urls)
{
    // all_of is true for an empty list, hence the separate test. One plain file among the folders
    // is enough for false.
    return !urls.isEmpty()
        && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return QFileInfo(url.toLocalFile()).isDir(); });
}

static void stageIntentFolders(const QList<QUrl> &folders, TSMainWindowController *window,
                               const std::optional<QString> &documentTitle)
{
    if (window)
        intentStaging().addURLsFromIntent(folders, window, false);
    else
        labelNewDocument(intentStaging().documentForFileURLs(folders), documentTitle);
}

// The limit counts encoded bytes, not characters: in UTF-8, a name of 100 characters of three
// bytes each is 300 bytes and is cut to 66 characters, 198 bytes.
QString TSLAppIntentActions::folderNameOnDisk(const QString &name)
{
    QString safe = name;
    // A slash would turn the name into a path, and a NUL would end it early in the system calls:
    // "a/b" becomes "a-b".
    safe.replace(u'/', u'-').replace(QChar(0), u'-');
    // With the unique part, well within the longest name a file system takes.
    while (QFile::encodeName(safe).size() > MaximumFolderNameBytes)
        safe.chop(1);
    // Both values go in with one arg call, so a "%2" in the caller's name stays as it is and is
    // not replaced by the unique part.
    return FolderNameFormat.arg(safe, PLPrivateTemporaryDirectory::globallyUniqueString().left(FolderUniqueCharacters));
}

// Uses hard links, so no file data is copied and an entry outlives the deletion of its source. The
// error is set just when the result is empty; a folder with items left out is still returned. Both
// pointers must be non-null.
QString TSLAppIntentActions::makeFolderOfFileURLs(const QList<QUrl> &urls, const QString &name, QString *error,
                                                  QStringList *unlinkedItems)
{
    PLError folderError;
    const QString parent = PLPrivateTemporaryDirectory::cachePath(&folderError);
    const QString folder = QDir(parent).filePath(folderNameOnDisk(name));
    // An empty parent has to be caught before mkpath runs: the folder path would be relative and
    // end up in the current directory.
    if (parent.isEmpty() || !QDir().mkpath(folder)) {
        *error = parent.isEmpty() ? folderError.localizedDescription() : QStringLiteral("Cannot create %1").arg(folder);
        qCritical("Error in makeFolderOfFileURLs while creating temporary folder: %s", qUtf8Printable(*error));
        TSLAnalytics::sharedAnalytics().captureError(
            parent.isEmpty() ? folderError
                             : PLError(PLError::CocoaDomain, 0, {{PLError::LocalizedDescriptionKey, *error}}));
        return QString();
    }
    for (const QUrl &url : urls) {
        const QString source = url.toLocalFile();
        const QString itemName = QFileInfo(source).fileName();
        // link never replaces an existing entry: of two files called a.txt from different
        // directories, the first goes in and the second is reported as unlinked. A file on another
        // file system cannot be linked either.
        if (::link(QFile::encodeName(source).constData(),
                   QFile::encodeName(QDir(folder).filePath(itemName)).constData())
            != 0) {
            // Saved at once, since the logging calls below can change errno.
            const int linkError = errno;
            qCritical("Error in makeFolderOfFileURLs while linking file %s into temporary folder: %s",
                      qUtf8Printable(itemName), std::strerror(linkError));
            TSLAnalytics::sharedAnalytics().captureError(
                PLError(PLError::POSIXDomain, linkError,
                        {{PLError::LocalizedDescriptionKey, QString::fromLocal8Bit(std::strerror(linkError))}}));
            unlinkedItems->append(itemName);
        }
    }
    return folder;
}

void TSLAppIntentActions::compareFolders(const QList<QUrl> &folders, bool openInNewWindow,
                                         const std::optional<QString> &documentTitle)
{
    stageIntentFolders(folders, intentTargetWindow(openInNewWindow, documentTitle), documentTitle);
}

void TSLAppIntentActions::compareMadeFolder(const QString &folder, const std::optional<QString> &folderName,
                                            bool openInNewWindow, const std::optional<QString> &documentTitle)
{
    TSStagedURL staged{QUrl::fromLocalFile(folder), std::nullopt, folderName.value_or(QString())};
    if (TSMainWindowController *window = intentTargetWindow(openInNewWindow, documentTitle)) {
        intentStaging().addURLsFromIntent({staged.url}, window, false);
        return;
    }
    labelNewDocument(intentStaging().documentForURL(staged, false), documentTitle);
}

std::optional<QUrl> TSLAppIntentActions::existingFileURLForURL(const QUrl &url)
{
    const QUrl reliable = grnl_reliableFileURL(url);
    if (reliable.isEmpty())
        return std::nullopt;
    const QString resolved = QFileInfo(reliable.toLocalFile()).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(resolved);
}

void TSLAppIntentActions::openChangesetForCommitHash(const QString &text, std::function<void(bool opened)> completion)
{
    const QString hash = text.trimmed();
    // Text that cannot be a hash is answered before this method returns, so a caller must be ready
    // for its completion to run inside the call.
    if (!isPotentialGitSHA1CommitHash(hash)) {
        completion(false);
        return;
    }
    TSLCommitChangesetLookup::openChangesetForHash(hash, std::move(completion));
}

/*
 * Works out what a document window's title says and which local file the window stands for. Both
 * answers pass through the same test, which lets through a comparison that is not a merge; other
 * documents keep their own title and stand for no file. For a comparison, the two selected files
 * are read from its file array controller on each call. The member helpers for single files accept
 * null and answer with a fallback, an empty URL, false or null, so an empty selection can be
 * passed straight on. Nothing is stored between calls.
 */
#include "TSLMainWindowTitleResolver.h"

#include "TSComparisonDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"

#include <QDir>
#include <QFileInfo>

// Null when the file has no resource or one of another kind. The file itself must not be null.
static std::shared_ptr<TSGitResource> gitResourceOf(const TSFile *file)
{
    return std::dynamic_pointer_cast<TSGitResource>(file->resource());
}

// The file's own display URL wins; its resource is asked only when that is empty. The file must
// not be null.
static QUrl locationOf(const TSFile *file)
{
    const QUrl location = file->displayURL();
    if (!location.isEmpty())
        return location;
    const auto resource = file->resource();
    return resource ? resource->displayURL() : QUrl();
}

// Tries names in order: the parent resource of a Git version, the file, its resource, then the
// fallback. An empty name counts as none, so the search goes on past it.
QString TSLMainWindowTitleResolver::titleTextForFile(const TSFile *file, const QString &fallback)
{
    if (!file)
        return fallback;
    QString title;
    const auto gitResource = gitResourceOf(file);
    if (gitResource && gitResource->parentResource())
        title = gitResource->parentResource()->displayName();
    if (title.isEmpty()) {
        title = file->displayName();
        if (title.isEmpty() && file->resource())
            title = file->resource()->displayName();
    }
    return title.isEmpty() ? fallback : title;
}

bool TSLMainWindowTitleResolver::filesReferToSameLocation(const TSFile *file, const TSFile *other)
{
    if (!file || !other)
        return false;
    const QUrl first = locationOf(file);
    const QUrl second = locationOf(other);
    // Two unknown locations do not count as the same one; otherwise any two files without a URL
    // would match.
    if (first.isEmpty() || second.isEmpty())
        return false;
    // Local files are compared after links are resolved, so a link and its target match. Other
    // URLs, or a local one against a remote one, must agree in their fully encoded text.
    if (first.isLocalFile() && second.isLocalFile()) {
        const QUrl normalized = normalizedFileURL(first);
        return !normalized.isEmpty() && normalized == normalizedFileURL(second);
    }
    const QString firstString = first.toString(QUrl::FullyEncoded);
    return !firstString.isEmpty() && firstString == second.toString(QUrl::FullyEncoded);
}

QUrl TSLMainWindowTitleResolver::bestRepresentedURLForFile(const TSFile *file)
{
    if (!file)
        return {};
    // The file that holds the data comes before the displayed location, and a URL that is not
    // local is passed over at both steps.
    if (const auto resource = file->resource()) {
        const QUrl dataURL = resource->dataURL();
        if (dataURL.isLocalFile())
            return dataURL;
    }
    const QUrl location = locationOf(file);
    return location.isLocalFile() ? location : QUrl();
}

QUrl TSLMainWindowTitleResolver::normalizedFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // A path that does not exist has no links to resolve; it is only standardized.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // Cleaning removes "." and ".." parts: a missing /a/../b becomes /b. An existing path is
    // already canonical and passes through unchanged.
    return QUrl::fromLocalFile(QDir::cleanPath(resolved.isEmpty() ? path : resolved));
}

// Goes from the most specific source to the least: the Git version's parent, the version itself,
// the file's resource, and last the commit of a history item. A source without a repository does
// not end the search.
std::shared_ptr<TSLGitRepository> TSLMainWindowTitleResolver::repositoryForFile(const TSFile *file)
{
    if (!file)
        return nullptr;
    const auto gitResource = gitResourceOf(file);
    if (gitResource) {
        if (const auto parent = gitResource->parentResource()) {
            if (auto repository = parent->gitRepository())
                return repository;
        }
        if (auto repository = gitResource->gitRepository())
            return repository;
    }
    if (const auto resource = file->resource()) {
        if (auto repository = resource->gitRepository())
            return repository;
    }
    // The Git version's own history item comes before the one set on the file.
    const std::optional<TSLGitHistoryItem> item =
        gitResource ? std::optional<TSLGitHistoryItem>(gitResource->historyItem()) : file->historyItem();
    // The item may be absent, or present without a commit; either way there is no repository to
    // give.
    if (item && item->commit)
        return item->commit->repository();
    return nullptr;
}

static const TSComparisonDocument *comparisonDocumentOf(const TSDocument *document)
{
    // A merge keeps its own title, whatever class it derives from.
    if (!document || document->isMerge())
        return nullptr;
    return qobject_cast<const TSComparisonDocument *>(document);
}

TSLWindowTitleDescriptor TSLMainWindowTitleResolver::descriptorForDocument(const TSDocument *document)
{
    TSLWindowTitleDescriptor descriptor;
    const QString title = document ? document->title() : QString();
    descriptor.fallbackTitle = title.isEmpty() ? ApplicationName : title;
    const QString subtitle = document ? document->subtitle() : QString();
    // A null subtitle becomes an empty, non-null string, so readers of the descriptor meet one
    // form of "no subtitle".
    descriptor.subtitle = subtitle.isNull() ? QString(QLatin1String("")) : subtitle;
    // The plain title is set first, so the early returns below already hand back a complete
    // descriptor.
    descriptor.segments = {TSLWindowTitleSegment::textSegment(descriptor.fallbackTitle)};

    const TSComparisonDocument *comparison = comparisonDocumentOf(document);
    if (!comparison)
        return descriptor;
    const TSFileArrayController *files = comparison->fileArrayController();
    const auto a = files->selectionA();
    const auto b = files->selectionB();
    if (!a && !b)
        return descriptor;
    // A side with no file, or with a file that has no name, shows its letter: with just B chosen
    // the row starts with "A".
    descriptor.segments = {TSLWindowTitleSegment::textSegment(titleTextForFile(a.get(), QStringLiteral("A"))),
                           TSLWindowTitleSegment::textSegment(SideSeparator)};
    if (!filesReferToSameLocation(a.get(), b.get()))
        descriptor.segments.append(TSLWindowTitleSegment::textSegment(titleTextForFile(b.get(), QStringLiteral("B"))));
    return descriptor;
}

QUrl TSLMainWindowTitleResolver::representedURLForDocument(const TSDocument *document)
{
    const TSComparisonDocument *comparison = comparisonDocumentOf(document);
    if (!comparison)
        return {};
    const TSFileArrayController *files = comparison->fileArrayController();
    const QUrl a = bestRepresentedURLForFile(files->selectionA().get());
    const QUrl b = bestRepresentedURLForFile(files->selectionB().get());
    // Two local files give a URL only when they are the same file, since one window cannot stand
    // for two.
    if (!a.isEmpty() && !b.isEmpty()) {
        const QUrl normalized = normalizedFileURL(a);
        return normalized == normalizedFileURL(b) ? normalized : QUrl();
    }
    // At most one side has a local file here. With neither, the empty URL is not local and
    // normalizedFileURL() returns an empty one.
    return normalizedFileURL(a.isEmpty() ? b : a);
}

/*
 * Builds a window's title and the file it represents by reading a document's files, their
 * resources and their history items. descriptorForDocument() starts from a plain title, then tries
 * the document as a changeset source and after that as a comparison, replacing the plain segment
 * when one of these has something to show. representedURLForDocument() takes a separate path
 * through the files' locations. Names, revisions and repositories are looked up through a file's
 * Git resource first, so the parts shown for one side belong together. Most helpers here answer
 * with an empty value rather than an error, and the callers read that as "try the next source".
 */
#include "TSLMainWindowTitleResolver.h"

#include "TSComparisonDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLMergeModel.h"
#include "TSLWindowTitleChangesetSource.h"
#include "TSMergeDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Null both for a file without a resource and for one whose resource is of another kind. The file
// itself must not be null, so the public methods test that before calling.
static std::shared_ptr<TSGitResource> gitResourceOf(const TSFile *file)
{
    return std::dynamic_pointer_cast<TSGitResource>(file->resource());
}

// The Git version's own history item comes before the one set on the file.
static std::optional<TSLGitHistoryItem> historyItemOf(const TSFile *file)
{
    // A Git resource settles the answer even when its item is empty; the file's own item is not
    // asked then.
    if (const auto gitResource = gitResourceOf(file))
        return gitResource->historyItem();
    return file->historyItem();
}

// The file's display URL wins over its resource's. The result may be empty or not local, and
// callers test for both.
static QUrl locationOf(const TSFile *file)
{
    const QUrl location = file->displayURL();
    if (!location.isEmpty())
        return location;
    const auto resource = file->resource();
    return resource ? resource->displayURL() : QUrl();
}

QString TSLMainWindowTitleResolver::titleTextForFile(const TSFile *file, const QString &fallback)
{
    if (!file)
        return fallback;
    QString title;
    const auto gitResource = gitResourceOf(file);
    // An empty parent name does not end the search: the file's display name comes next, then the
    // resource's, and the fallback last.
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
    // Two files without a location would otherwise compare as equal empty URLs and pass for one
    // file.
    if (first.isEmpty() || second.isEmpty())
        return false;
    // A local and a remote location fall through to the string comparison, where their different
    // schemes keep them apart.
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
    if (const auto resource = file->resource()) {
        // A data URL that is empty or remote is passed over, and the display location decides.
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
    // For a missing file, "/a/./b/../c" becomes "/a/c"; for an existing one the resolved path is
    // used, so a link and its target give the same URL.
    return QUrl::fromLocalFile(QDir::cleanPath(resolved.isEmpty() ? path : resolved));
}

std::shared_ptr<TSLGitRepository> TSLMainWindowTitleResolver::repositoryForFile(const TSFile *file)
{
    if (!file)
        return nullptr;
    // Each source that yields no repository hands over to the next one, so a Git resource without
    // a repository does not end the search.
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
    // The last resort: an item may exist without a commit, so both are tested.
    const std::optional<TSLGitHistoryItem> item = historyItemOf(file);
    if (item && item->commit())
        return item->commit()->repository();
    return nullptr;
}

std::optional<TSLGitRevisionToken> TSLMainWindowTitleResolver::tokenForFile(const TSFile *file)
{
    if (!file)
        return std::nullopt;
    const std::optional<TSLGitHistoryItem> item = historyItemOf(file);
    return item ? TSLGitRevisionToken::revisionTokenForHistoryItem(*item) : std::nullopt;
}

static const TSComparisonDocument *comparisonDocumentOf(const TSDocument *document)
{
    // A merge keeps its own title, whatever class it derives from.
    if (!document || document->isMerge())
        return nullptr;
    return qobject_cast<const TSComparisonDocument *>(document);
}

// The repository and its revisions; the repository and the live working
// copy; or nothing, when the changeset names no revision and is not live.
static QList<TSLWindowTitleSegment> changesetSegments(const TSLWindowTitleChangesetSource::Changeset &changeset,
                                                      const QString &fallbackTitle)
{
    // The list is cleaned before it is tested, so one that cleans down to nothing counts as having
    // no revisions and the live check below still runs.
    const QList<TSLGitRevisionToken> tokens = TSLGitRevisionToken::cleanedTokenList(changeset.revisionTokens);
    if (!tokens.isEmpty()) {
        QList<TSLWindowTitleSegment> segments{TSLWindowTitleSegment::textSegment(
            changeset.repositoryString.isEmpty() ? fallbackTitle : changeset.repositoryString)};
        // Each chip carries the changeset's repository, which the title view later reads back from
        // the segment.
        for (const TSLGitRevisionToken &token : tokens)
            segments.append(TSLWindowTitleSegment::tokenSegment(token, changeset.repository));
        return segments;
    }
    if (!changeset.isLiveWorkingCopyChangeset)
        return {};
    const TSLGitRevisionToken liveWorkingCopy{
        TSLGitRevisionToken::LiveWorkingCopy,
        QCoreApplication::translate("TSLMainWindowTitleResolver", TSLMainWindowTitleResolver::WorkingCopyChangesText)};
    const QString name = changeset.liveWorkingCopyRepositoryName;
    // The live chip has no repository, so a search of the segments for one passes over it.
    return {TSLWindowTitleSegment::textSegment(name.isEmpty() ? fallbackTitle : name),
            TSLWindowTitleSegment::tokenSegment(liveWorkingCopy, nullptr)};
}

// A side's name, then its revision when it has one.
static void appendSide(QList<TSLWindowTitleSegment> &segments, const TSFile *file, const QString &fallback,
                       bool withName)
{
    if (withName)
        segments.append(
            TSLWindowTitleSegment::textSegment(TSLMainWindowTitleResolver::titleTextForFile(file, fallback)));
    if (const auto token = TSLMainWindowTitleResolver::tokenForFile(file))
        segments.append(
            TSLWindowTitleSegment::tokenSegment(*token, TSLMainWindowTitleResolver::repositoryForFile(file)));
}

TSLWindowTitleDescriptor TSLMainWindowTitleResolver::descriptorForDocument(const TSDocument *document)
{
    TSLWindowTitleDescriptor descriptor;
    const QString title = document ? document->names().displayName() : QString();
    descriptor.fallbackTitle = title.isEmpty() ? ApplicationName : title;
    const QString subtitle = document ? document->names().subtitle() : QString();
    descriptor.subtitle = subtitle.isNull() ? QString(QLatin1String("")) : subtitle;
    descriptor.segments = {TSLWindowTitleSegment::textSegment(descriptor.fallbackTitle)};

    // This comes before the comparison rule and returns either way: a changeset source without
    // segments keeps the plain title and is never titled by its sides.
    if (const auto *changeset = dynamic_cast<const TSLWindowTitleChangesetSource *>(document)) {
        const QList<TSLWindowTitleSegment> segments
            = changesetSegments(changeset->windowTitleChangeset(), descriptor.fallbackTitle);
        if (!segments.isEmpty())
            descriptor.segments = segments;
        return descriptor;
    }
    const TSComparisonDocument *comparison = comparisonDocumentOf(document);
    if (!comparison)
        return descriptor;
    const TSFileArrayController *files = comparison->fileArrayController();
    const auto a = files->selectionA();
    const auto b = files->selectionB();
    // One missing side is fine: with only B set, the title reads "A", "|", then B's name. With
    // both missing the plain title stays.
    if (!a && !b)
        return descriptor;
    // The list still holds the plain title, which would otherwise stand before A's name.
    descriptor.segments.clear();
    appendSide(descriptor.segments, a.get(), QStringLiteral("A"), true);
    // One file on both sides without a revision of its own on B's is named once.
    const bool sameLocation = filesReferToSameLocation(a.get(), b.get());
    // For one file "x.c" with revisions r1 on A and r2 on B the row is "x.c", r1, "|", r2. Without
    // r2 it ends after r1, since a separator with nothing behind it would say nothing.
    if (sameLocation && !tokenForFile(b.get()))
        return descriptor;
    descriptor.segments.append(TSLWindowTitleSegment::textSegment(SideSeparator));
    appendSide(descriptor.segments, b.get(), QStringLiteral("B"), !sameLocation);
    return descriptor;
}

QUrl TSLMainWindowTitleResolver::representedURLForDocument(const TSDocument *document)
{
    // Merges are handled first because comparisonDocumentOf() returns null for them.
    if (const auto *merge = qobject_cast<const TSMergeDocument *>(document))
        return normalizedFileURL(merge->fileURL());
    const TSComparisonDocument *comparison = comparisonDocumentOf(document);
    if (!comparison)
        return {};
    const TSFileArrayController *files = comparison->fileArrayController();
    const QUrl a = bestRepresentedURLForFile(files->selectionA().get());
    const QUrl b = bestRepresentedURLForFile(files->selectionB().get());
    // Two different local files give no URL, as neither could stand for the window alone.
    // Normalizing before comparing lets a link and its target count as one file.
    if (!a.isEmpty() && !b.isEmpty()) {
        const QUrl normalized = normalizedFileURL(a);
        return normalized == normalizedFileURL(b) ? normalized : QUrl();
    }
    // With one side local, that side is used; with none, the empty URL passes through
    // normalizedFileURL() as empty.
    return normalizedFileURL(a.isEmpty() ? b : a);
}

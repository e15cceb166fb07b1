/*
 * Builds the path text a recents entry shows for the compared pair. The shown files A and B are
 * each reduced to a small value holding paths and repository, and the text is then chosen by which
 * sides lie in a repository. Two sides of one working copy share a single repository line, two
 * repositories get a line each, and sides without a known relative path are shortened to where
 * their paths part. With one side missing the text is just the other side's path, and without
 * files it is null.
 */
#include "TSComparisonDocument.h"

#include "NSURLGRNLAdditions.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLGitRepository.h"
#include "TSLPathDisplayString.h"
#include "TSResource.h"

namespace {

// What the recents' path text needs to know of one side.
struct RecentsSide
{
    QUrl displayURL;
    // Looked up first: the relative path is known only once the repository is.
    std::shared_ptr<TSLGitRepository> repository;
    QString relativePath;
    QUrl workingCopyURL;
    // Empty unless both the working copy and the relative path are known: "/home/u/repo" and
    // "src/a.txt" give "/home/u/repo/src/a.txt".
    QUrl workingCopyFileURL;

    // Members are initialised in the order they are declared, not the order written here, so
    // moving the fields would also move the repository lookup.
    explicit RecentsSide(TSResource &resource)
        : displayURL(resource.displayURL())
        , repository(resource.gitRepository())
        , relativePath(resource.relativePath())
    {
        if (!repository)
            return;
        workingCopyURL = repository->workingCopyURL();
        if (!relativePath.isEmpty() && !workingCopyURL.isEmpty())
            workingCopyFileURL = QUrl::fromLocalFile(workingCopyURL.toLocalFile() + QLatin1Char('/') + relativePath);
    }
    bool inRepository() const { return repository != nullptr; }
    QString repositoryName() const { return repository ? repository->displayName() : QString(); }
    // The path inside the repository when known, else the whole path.
    QString path() const
    {
        return relativePath.isEmpty() ? TSLPathDisplayString(displayURL) : TSLPathDisplayStringForPath(relativePath);
    }
};

// The two paths from where they part; the whole paths when they never do.
std::pair<QString, QString> divergentPaths(const QUrl &a, const QUrl &b)
{
    // The first path is taken for a and the last for b, so a list that is returned must not be
    // empty.
    const std::optional<QStringList> paths = grnl_relativePathsForDivergentComponentsOfURLs(a, b);
    if (!paths)
        return {TSLPathDisplayString(a), TSLPathDisplayString(b)};
    return {TSLPathDisplayStringForPath(paths->first()), TSLPathDisplayStringForPath(paths->last())};
}

QString sameWorkingCopyText(const RecentsSide &a, const RecentsSide &b)
{
    // One match is enough, since a side may name the file by its display URL or by its place in
    // the working copy.
    const bool sameFile = a.relativePath == b.relativePath || a.workingCopyFileURL == b.workingCopyFileURL
        || a.displayURL == b.workingCopyFileURL || a.workingCopyFileURL == b.displayURL;
    if (!sameFile)
        return QStringLiteral("%1\n%2\nin “%3”").arg(a.relativePath, b.relativePath, a.repositoryName());
    QString path = TSLPathDisplayStringForPath(a.relativePath);
    if (path.isNull())
        path = TSLPathDisplayStringForPath(b.relativePath);
    return QStringLiteral("%1\nin “%2”").arg(path, a.repositoryName());
}

QString recentsPathText(RecentsSide a, RecentsSide b)
{
    if (a.inRepository() && b.inRepository()) {
        // Two empty URLs would compare equal, so the emptiness test keeps repositories without a
        // working copy from passing as one.
        if (!a.workingCopyURL.isEmpty() && a.workingCopyURL == b.workingCopyURL)
            return sameWorkingCopyText(a, b);
        return QStringLiteral("%1\nin “%2”\n%3\nin “%4”")
            .arg(a.path(), a.repositoryName(), b.path(), b.repositoryName());
    }
    // B lies outside any repository here, so it gets no "in" line.
    if (a.inRepository()) {
        const auto [pathA, pathB] = a.relativePath.isEmpty()
            ? divergentPaths(a.displayURL, b.displayURL)
            : std::pair{TSLPathDisplayStringForPath(a.relativePath), TSLPathDisplayString(b.displayURL)};
        return QStringLiteral("%1\nin “%2”\n%3").arg(pathA, a.repositoryName(), pathB);
    }
    if (b.inRepository()) {
        const auto [pathA, pathB] = b.relativePath.isEmpty()
            ? divergentPaths(a.displayURL, b.displayURL)
            : std::pair{TSLPathDisplayString(a.displayURL), TSLPathDisplayStringForPath(b.relativePath)};
        return QStringLiteral("%1\n%2\nin “%3”").arg(pathA, pathB, b.repositoryName());
    }
    const auto [pathA, pathB] = divergentPaths(a.displayURL, b.displayURL);
    return QStringLiteral("%1\n%2").arg(pathA, pathB);
}

} // namespace

QString TSComparisonDocument::pathDisplayStringUsedByRecentDocument() const
{
    const auto &fileA = m_fileArrayController->selectionA();
    const auto &fileB = m_fileArrayController->selectionB();
    const std::shared_ptr<TSResource> a = fileA ? fileA->resource() : nullptr;
    const std::shared_ptr<TSResource> b = fileB ? fileB->resource() : nullptr;
    if (!a || !b) {
        const std::shared_ptr<TSResource> present = a ? a : b;
        return present ? TSLPathDisplayString(present->displayURL()) : QString();
    }
    // The local shared pointers keep both resources alive while the sides read them.
    return recentsPathText(RecentsSide(*a), RecentsSide(*b));
}

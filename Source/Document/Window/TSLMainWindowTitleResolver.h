#pragma once

#include "TSLGitRevisionToken.h"
#include "TSLWindowTitleDescriptor.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TSDocument;
class TSFile;
class TSLGitRepository;

// The rules that turn a document and its comparison sides into what a
// document window shows: the structured title, the title text of a side,
// whether two sides stand for one location, the file the window represents
// and the revision of a side with the repository in which it is read. Keeps
// no state. Main thread only.
class TSLMainWindowTitleResolver
{
public:
    static inline const QString ApplicationName = QStringLiteral("Tessellarium");
    // Between the two sides, with no spaces around it.
    static inline const QString SideSeparator = QStringLiteral("|");
    // The chip of a live working-copy changeset (translated in the context "TSLMainWindowTitleResolver").
    static constexpr const char *WorkingCopyChangesText = "Working Copy Changes";

    TSLMainWindowTitleResolver() = delete;

    // A comparison reads "A's name", A's revision, "|", "B's name", B's
    // revision (B's name left out when both sides are one location, a
    // revision only for a side that has one); a changeset reads its
    // repository and its revisions, or its repository and "Working Copy
    // Changes" when it follows the working copy live; every other document,
    // a merge included, shows its title.
    static TSLWindowTitleDescriptor descriptorForDocument(const TSDocument *document);
    // A comparison stands for its one file (both sides one location, or only
    // one side a local file); a merge for its own file; else none.
    static QUrl representedURLForDocument(const TSDocument *document);

    // The working-copy file's name for a Git version of it, else the file's
    // own display name; the fallback when that is empty or there is no file.
    static QString titleTextForFile(const TSFile *file, const QString &fallback);

    // File locations match after resolving symbolic links; other locations
    // match by their non-empty absolute strings.
    static bool filesReferToSameLocation(const TSFile *file, const TSFile *other);

    // The resource's data file, else the file's display location, when it is
    // a local file; an empty URL otherwise.
    static QUrl bestRepresentedURLForFile(const TSFile *file);

    // A local file URL with its symbolic links resolved and its path
    // standardized; an empty URL for anything else.
    static QUrl normalizedFileURL(const QUrl &url);

    // The revision of the Git version's history item, else of the file's own; none without an item.
    static std::optional<TSLGitRevisionToken> tokenForFile(const TSFile *file);

    // The repository of the working-copy file, of the Git version, of the
    // resource, or of the history item's commit, whichever comes first.
    static std::shared_ptr<TSLGitRepository> repositoryForFile(const TSFile *file);
};

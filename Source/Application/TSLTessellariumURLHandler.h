#pragma once

#include "TSLURLQueryItem.h"
#include "TSOrigin.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Carries out the links of the application's "tessellarium:" scheme that
// scripts, launchers and other programs open: compare files, open a file's
// history, a commit's changeset or a working copy's live changes, look a
// commit up, or compare the clipboard. A command that cannot be carried out
// is reported in a user notification that names the reason and the link.
// Links that make git run in a repository the user has not opened here ask
// first. One shared instance; main thread.
class TSLTessellariumURLHandler
{
public:
    static inline const QString FailureTitle = QStringLiteral("Couldn't open Tessellarium URL");
    static inline const QString FailureBodyFormat = QStringLiteral("%1\n%2");
    static inline const QString CloudHost = QStringLiteral("cloud");

    static inline const QString NoReadableFilesReason
        = QStringLiteral("No readable files were found in the URL to compare.");
    static inline const QString CompareFailedReason
        = QStringLiteral("Tessellarium could not open the given files for comparison.");
    static inline const QString HistoryFileCountReason
        = QStringLiteral("File history needs exactly one readable file, but %1 were found in the URL.");
    static inline const QString HistoryNeedsAFileReason
        = QStringLiteral("File history needs a file, but %1 is not one.");
    static inline const QString HistoryFailedReason
        = QStringLiteral("Tessellarium could not open the file history. Is the file inside a git repository?");
    static inline const QString ChangesetHashCountReason
        = QStringLiteral("The changeset command accepts a single commit hash.");
    static inline const QString ChangesetFailedReason = QStringLiteral("Could not build a changeset for commit %1.");
    static inline const QString NotAWorkingCopyReason = QStringLiteral("%1 is not a git working copy.");
    static inline const QString ChangesetNeedsInputReason = QStringLiteral(
        "The changeset command needs a commit hash (sha or hash) or an existing git working-copy path.");
    static inline const QString CommitHashCountReason
        = QStringLiteral("The commit command accepts a single commit hash.");
    static inline const QString CommitNeedsHashReason
        = QStringLiteral("The commit command needs a commit hash (sha or hash).");
    static inline const QString ClipboardEmptyReason
        = QStringLiteral("There was nothing on the clipboard to add to Tessellarium.");
    static inline const QString UnsupportedCommandReason = QStringLiteral("Unsupported command: %1.");
    static inline const QString NoCommandReason = QStringLiteral("The URL did not specify a command.");
    static inline const QString CommandFailedReason = QStringLiteral("The command could not be completed.");

    using Completion = std::function<void(bool done)>;
    // Shows the open-commit window and looks the hash up; false when it cannot.
    using CommitLookup = std::function<bool(const QString &hash)>;
    // Opens a link of the shared-comparison route; false when it is none.
    using CloudRoute = std::function<bool(const QUrl &url)>;

    virtual ~TSLTessellariumURLHandler() = default;

    static QString schemeString() { return QStringLiteral("tessellarium"); }
    static TSLTessellariumURLHandler &sharedHandler();

    // False when the link was not carried out (the user has been told why,
    // except for another scheme). A commit's changeset is looked up off the
    // main thread: the answer is then true, and a failure is told once known.
    bool handleURL(const QUrl &url);

    static std::optional<QString> labelInParameters(QList<TSLURLQueryItem> &parameters);
    static TSOriginValue originInParameters(QList<TSLURLQueryItem> &parameters);
    // The readable files and folders in item order, each with the item's
    // name as its display name when its path came from the value.
    struct NamedFileURL
    {
        QUrl url;
        QString displayName;
    };
    static QList<NamedFileURL> fileURLSInParameters(const QList<TSLURLQueryItem> &parameters);
    static QStringList hashesInParameters(const QList<TSLURLQueryItem> &parameters);
    static std::optional<QUrl> workingCopyURLInParameters(QList<TSLURLQueryItem> &parameters);
    static QUrl worktreeRootForURL(const QUrl &url);

    void setCommitLookup(CommitLookup lookup) { m_commitLookup = std::move(lookup); }
    void setCloudRoute(CloudRoute route) { m_cloudRoute = std::move(route); }

    // Each command's work, replaced in tests.
    virtual bool openFileURLS(const QList<NamedFileURL> &files, const std::optional<QString> &label,
                              TSOriginValue origin);
    virtual bool openPasteboardWithLabel(const std::optional<QString> &label, TSOriginValue origin);
    virtual bool openHistoryForFile(const QUrl &file, const std::optional<QString> &label, TSOriginValue origin);
    virtual bool openLiveChangesetForWorkingCopyURL(const QUrl &workingCopy);
    virtual void openChangesetForHash(const QString &hash, Completion completion);
    virtual bool openCommitLookupForHash(const QString &hash);
    virtual void notifyFailureForURL(const QUrl &url, const QString &reason);
    // Whether git may run in the repository of that working-tree root: yes
    // for a recent repository, else the user is asked.
    virtual bool mayRunGitInRepositoryAt(const QUrl &worktreeRoot);

private:
    std::optional<QString> carryOut(const QString &command, QList<TSLURLQueryItem> &parameters,
                                    const std::optional<QString> &label, TSOriginValue origin, const QUrl &url);
    std::optional<QString> carryOutChangeset(QList<TSLURLQueryItem> &parameters, const QUrl &url);
    std::optional<QString> carryOutHistory(const QList<TSLURLQueryItem> &parameters,
                                           const std::optional<QString> &label, TSOriginValue origin);

    CommitLookup m_commitLookup;
    CloudRoute m_cloudRoute;
};

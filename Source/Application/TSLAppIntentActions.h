#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class TSDocument;

// The comparison actions that scripts and launchers run over the bus
// (compare texts, files, files as folders; open a working copy's live
// changes; open a commit's changeset). A run opens a new comparison window
// or adds to one already open, chosen by its document title or else by
// recency, so that two runs build one comparison. Class functions only; main thread.
class TSLAppIntentActions
{
public:
    static inline const QString FolderNameFormat = QStringLiteral("%1-%2");
    static inline const QString DefaultFolderName = QStringLiteral("Shortcuts");
    static constexpr qsizetype FolderUniqueCharacters = 8;

    // The document a run adds to: with a title, the first open comparison
    // carrying it as its label; without, the most recently used document.
    static TSDocument *documentToReuseForDocumentTitle(const std::optional<QString> &title);
    static void compareTexts(const QStringList &texts, const std::optional<QString> &inputName, bool openInNewWindow,
                             const std::optional<QString> &documentTitle);
    static void compareFileURLs(const QList<QUrl> &urls, bool openInNewWindow, const std::optional<QString> &documentTitle);
    static bool allURLsAreFolders(const QList<QUrl> &urls);
    // Stages folders as they are, or links the items into a new temporary
    // folder and stages that. False (with the error) when the folder cannot
    // be made; the names of the items that could not be linked in are put
    // into unlinkedItems.
    static bool compareFolderWithFileURLs(const QList<QUrl> &urls, const std::optional<QString> &folderName,
                                          bool openInNewWindow, const std::optional<QString> &documentTitle,
                                          QString *error, QStringList *unlinkedItems);
    static bool openLiveWorkingCopyChangesetForURL(const QUrl &url);
    // The completion comes on the main thread (the lookup runs off it).
    static void openChangesetForCommitHash(const QString &text, std::function<void(bool opened)> completion);
    static std::optional<QUrl> existingFileURLForURL(const QUrl &url);
};

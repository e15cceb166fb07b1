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
// recency, so that two runs build one comparison. Class functions only;
// those that stage run on the main thread, those that touch the disk on any.
class TSLAppIntentActions
{
public:
    static inline const QString FolderNameFormat = QStringLiteral("%1-%2");
    static inline const QString DefaultFolderName = QStringLiteral("Shortcuts");
    static constexpr qsizetype FolderUniqueCharacters = 8;
    static constexpr qsizetype MaximumFolderNameBytes = 200;

    // The document a run adds to: with a title, the first open comparison
    // carrying it as its label; without, the most recently used document.
    static TSDocument *documentToReuseForDocumentTitle(const std::optional<QString> &title);
    // A text of a run and the file it was written to (empty when it could not be).
    struct WrittenText
    {
        QString text;
        QString path;
    };
    // Writes the texts to the private folder; any thread (a long text takes a while).
    static QList<WrittenText> writeTexts(const QStringList &texts);
    static void compareTexts(const QList<WrittenText> &texts, const std::optional<QString> &inputName,
                             bool openInNewWindow, const std::optional<QString> &documentTitle);
    // The files as they can be kept for the comparison (a tool's temporary
    // file is linked into the private folder); any thread.
    static QList<QUrl> reliableFileURLs(const QList<QUrl> &urls);
    static void compareFileURLs(const QList<QUrl> &urls, bool openInNewWindow,
                                const std::optional<QString> &documentTitle);
    static bool allURLsAreFolders(const QList<QUrl> &urls);
    // The name of a new folder in the private folder: the name a caller gave
    // is only ever a name (separators and NULs become "-", and it is cut to
    // a length every file system takes), followed by a unique part.
    static QString folderNameOnDisk(const QString &name);
    // Links the files into a new folder of the private folder, named after
    // `name`; any thread. Empty (with the error) when the folder cannot be
    // made; the names of the items that could not be linked in are put into
    // unlinkedItems.
    static QString makeFolderOfFileURLs(const QList<QUrl> &urls, const QString &name, QString *error,
                                        QStringList *unlinkedItems);
    // Stages folders as they are.
    static void compareFolders(const QList<QUrl> &folders, bool openInNewWindow,
                               const std::optional<QString> &documentTitle);
    // Stages a folder made by makeFolderOfFileURLs, shown under the folder name.
    static void compareMadeFolder(const QString &folder, const std::optional<QString> &folderName, bool openInNewWindow,
                                  const std::optional<QString> &documentTitle);
    // The completion comes on the main thread (the lookup runs off it).
    static void openChangesetForCommitHash(const QString &text, std::function<void(bool opened)> completion);
    // The file as it stands on disk (links resolved); any thread.
    static std::optional<QUrl> existingFileURLForURL(const QUrl &url);
};

#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class VLProcessInformation;

// One file of a request from the tool to the application. There are no
// security-scoped bookmarks here: the "bookmark" is the file's canonical
// absolute path, taken while the file exists, so the application (which runs
// in another working directory) gets an absolute path and two spellings of one
// file compare equal. A plain value.
class TSCLISerializedFile
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedFile");
    static QStringList keysForCoding();

    // A path from Git's summary: not temporary, not deleted, no bookmark data.
    static TSCLISerializedFile serializedSummaryFileWithPath(const QString &path);

    const std::optional<bool> &temporary() const { return m_temporary; }
    void setTemporary(std::optional<bool> temporary) { m_temporary = temporary; }
    const std::optional<bool> &deletedOnExit() const { return m_deletedOnExit; }
    void setDeletedOnExit(std::optional<bool> deletedOnExit) { m_deletedOnExit = deletedOnExit; }
    const std::optional<QString> &filePath() const { return m_filePath; }
    void setFilePath(std::optional<QString> filePath) { m_filePath = std::move(filePath); }
    const QUrl &bookmarkURL() const { return m_bookmarkURL; }
    const std::optional<QByteArray> &URLBookmarkData() const { return m_URLBookmarkData; }
    void setURLBookmarkData(std::optional<QByteArray> data) { m_URLBookmarkData = std::move(data); }

    // Points filePath at the file the bookmark data names. Data that no longer
    // names an existing file leaves the path and the URL empty.
    void resolveBookmarkData();

    // Whether the file is a snapshot that its caller may delete: the explicit
    // value (the --snapshot mark), else whether a version-control tool made it
    // (snapshotMakerForAbsolutePath). A relative path is taken from the
    // caller's working directory.
    bool isTemporaryForCallingProcess(const VLProcessInformation *caller) const;
    // Who made the file at the path as a temporary copy for a comparison, read
    // from the folders and names each version-control tool gives its copies:
    // "git difftool" (git-blob-*, git-difftool.*), "Mercurial" (hgmerge-*, and
    // a folder named after a twelve-digit short hash, as extdiff makes them),
    // "Subversion" (.svn/tmp, .svn/text-base, .svn/pristine), "Jujutsu"
    // (jj-diff-*, jj-resolve-*), or "Tessellarium" for the application's own
    // private folders. Empty for any other path: /tmp, /var/tmp and $TMPDIR
    // are shared by every user and hold their own files.
    static QString snapshotMakerForAbsolutePath(const QString &absolutePath);
    static bool absolutePathIsTemporary(const QString &absolutePath)
    {
        return !snapshotMakerForAbsolutePath(absolutePath).isEmpty();
    }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedFile> fromCbor(const QCborValue &value);
    QString description() const;

    bool operator==(const TSCLISerializedFile &) const = default;

private:
    std::optional<bool> m_temporary;
    std::optional<bool> m_deletedOnExit;
    std::optional<QString> m_filePath;
    QUrl m_bookmarkURL;
    std::optional<QByteArray> m_URLBookmarkData;
};

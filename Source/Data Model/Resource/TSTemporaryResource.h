#pragma once

#include "TSResource.h"

// A resource for a file that its caller may delete (the old side a version
// control tool hands over): the file is hard-linked into the private folder
// on its own file system, or else copied into the private folder on disk, as
// "<name>_<unique>.<extension>", and the link is what is read. It has no
// bookmark and is never found by the source's path, so every request makes a
// new one. The link goes with the resource. A folder is read where it is,
// unless its caller will not wait and its tree is copied (within the bounds
// of PLTemporaryCopy). Main thread.
class TSTemporaryResource : public TSResource
{
    Q_OBJECT

public:
    // nullptr for a non-file URL, or when the file can be neither linked nor
    // copied (with the copy's error, which names the file and the reason).
    enum class Folder { ReadInPlace, Copy };
    static std::shared_ptr<TSTemporaryResource> temporaryResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                         const QString &displayNameValue = {},
                                                                         PLError *error = nullptr,
                                                                         Folder folder = Folder::ReadInPlace);
    ~TSTemporaryResource() override;

    QUrl dataURL() const override { return m_temporaryFileURL; }
    QUrl sanitizeDataURL(const QUrl &url) const override { return url; }
    bool isTemporaryResource() const override { return true; }

    // The file that was linked or copied.
    const QUrl &originalURL() const { return m_originalURL; }
    const QUrl &temporaryFileURL() const { return m_temporaryFileURL; }

    // Who made the source ("git difftool", "Mercurial", the calling
    // program…), named where the user tries to change it.
    const QString &snapshotMaker() const { return m_snapshotMaker; }
    void setSnapshotMaker(const QString &maker) { m_snapshotMaker = maker; }
    // The maker of the resource when it is a snapshot; empty for any other resource.
    static QString snapshotMakerOfResource(const TSResource *resource);
    // Why a snapshot takes no copies, said where the user tries to copy into
    // it: of the side shown there, or of one side named by its letter.
    static inline const QString SnapshotReasonFormat = QStringLiteral("This is a temporary copy made by %1");
    static inline const QString SideSnapshotReasonFormat = QStringLiteral("%1 is a temporary copy made by %2");

    // The link's file name for a source path.
    static QString temporaryFileNameForPath(const QString &sourcePath, const QString &uniqueString);

protected:
    TSTemporaryResource() = default;
    bool initWithURL(const QUrl &url, bool fetchUTI, TSOriginValue origin, const QString &displayNameValue) override;
    QString className() const override { return QStringLiteral("TSTemporaryResource"); }
    QUrl gitRepositoryLookupURL() const override { return m_originalURL; }

private:
    QUrl m_originalURL;
    QUrl m_temporaryFileURL;
    QString m_snapshotMaker;
    Folder m_folder = Folder::ReadInPlace;
    PLError m_creationError;
};

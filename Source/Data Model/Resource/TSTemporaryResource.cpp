/*
 * Gives a source file a private link or copy and has the resource read that instead. The factory
 * stores the folder mode, then initWithURL() fills m_originalURL and m_temporaryFileURL. The
 * destructor compares the two URLs to tell a link or copy of its own, which it deletes, from a
 * folder read in place.
 */
#include "TSTemporaryResource.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLTemporaryCopy.h"
#include "TSCLISerializedFile.h"
#include "TSTextFileReadAhead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::shared_ptr<TSTemporaryResource> TSTemporaryResource::temporaryResourceWithURL(const QUrl &url,
                                                                                   TSOriginValue origin,
                                                                                   const QString &displayNameValue,
                                                                                   PLError *error, Folder folder)
{
    std::shared_ptr<TSTemporaryResource> resource(new TSTemporaryResource);
    // Set before initWithURL(), which chooses by it between reading a folder in place and copying
    // it.
    resource->m_folder = folder;
    if (resource->initWithURL(url, false, origin, displayNameValue))
        return resource;
    if (error)
        *error = resource->m_creationError;
    return nullptr;
}

QString TSTemporaryResource::temporaryFileNameForPath(const QString &sourcePath, const QString &uniqueString)
{
    const QFileInfo info(sourcePath);
    // Only the last suffix is split off: "archive.tar.gz" with "X1" gives "archive.tar_X1.gz", and
    // "Makefile" gives "Makefile_X1" without a dot.
    QString name = info.completeBaseName() + QLatin1Char('_') + uniqueString;
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return name;
}

QString TSTemporaryResource::snapshotMakerOfResource(const TSResource *resource)
{
    const auto *snapshot = dynamic_cast<const TSTemporaryResource *>(resource);
    return snapshot ? snapshot->snapshotMaker() : QString();
}

bool TSTemporaryResource::initWithURL(const QUrl &url, bool, TSOriginValue origin, const QString &displayNameValue)
{
    if (!TSResource::initWithURL(url, false, origin, QString()))
        return false;
    m_originalURL = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    const QString source = m_originalURL.toLocalFile();
    m_snapshotMaker = TSCLISerializedFile::snapshotMakerForAbsolutePath(source);
    if (m_folder == Folder::ReadInPlace && QFileInfo(source).isDir()) {
        // Equal URLs mark the folder as the caller's own, so the destructor leaves it alone.
        m_temporaryFileURL = m_originalURL;
    } else {
        const QString target = PLTemporaryCopy::linkOrCopy(
            source, temporaryFileNameForPath(source, PLPrivateTemporaryDirectory::globallyUniqueString()),
            &m_creationError);
        // m_temporaryFileURL is still empty here, so the destructor of the failed object deletes
        // nothing.
        if (target.isEmpty())
            return false;
        m_temporaryFileURL = QUrl::fromLocalFile(target);
        TSTextFileReadAhead::fileWasCopied(source, target);
    }
    if (!displayNameValue.isEmpty())
        setLabel(displayNameValue);
    // Started last, because dataURL() is empty until the branches above have set the URL.
    startUTIFetchOperation();
    return true;
}

TSTemporaryResource::~TSTemporaryResource()
{
    if (m_temporaryFileURL.isEmpty() || m_temporaryFileURL == m_originalURL)
        return;
    const QString copy = m_temporaryFileURL.toLocalFile();
    // isDir() follows symbolic links. A link to a folder must be removed as a file, or the
    // recursive removal would empty the folder it points to.
    if (QFileInfo(copy).isDir() && !QFileInfo(copy).isSymLink())
        QDir(copy).removeRecursively();
    else
        QFile::remove(copy);
}

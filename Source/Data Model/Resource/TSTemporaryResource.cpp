#include "TSTemporaryResource.h"

#include "PLPrivateTemporaryDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// A hard link where the file system allows one, else a copy.
bool linkOrCopyFile(const QString &source, const QString &target)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(target);
    return QFile::copy(source, target);
}

// The link's own text, so a relative link inside the tree keeps pointing inside it.
bool recreateSymbolicLink(const QString &source, const QString &target)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(source).constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        return false;
    text.truncate(length);
    return ::symlink(text.constData(), QFile::encodeName(target).constData()) == 0;
}

// Folders cannot be linked: their tree is rebuilt, each file linked or
// copied, symbolic links recreated as they read.
bool linkOrCopyTree(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        return false;
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    const QDir sourceFolder(source);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString copy = target + QLatin1Char('/') + sourceFolder.relativeFilePath(entry.filePath());
        const bool made = entry.isSymLink() ? recreateSymbolicLink(entry.filePath(), copy)
                          : entry.isDir()   ? QDir().mkpath(copy)
                                            : linkOrCopyFile(entry.filePath(), copy);
        if (!made) {
            QDir(target).removeRecursively();
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<TSTemporaryResource> TSTemporaryResource::temporaryResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                                   const QString &displayNameValue)
{
    return initialised(std::shared_ptr<TSTemporaryResource>(new TSTemporaryResource), url, false, origin,
                       displayNameValue);
}

QString TSTemporaryResource::temporaryFileNameForPath(const QString &sourcePath, const QString &uniqueString)
{
    const QFileInfo info(sourcePath);
    QString name = info.completeBaseName() + QLatin1Char('_') + uniqueString;
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return name;
}

bool TSTemporaryResource::initWithURL(const QUrl &url, bool, TSOriginValue origin, const QString &displayNameValue)
{
    if (!TSResource::initWithURL(url, false, origin, QString()))
        return false;
    m_originalURL = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    const QString folder = PLPrivateTemporaryDirectory::path();
    if (folder.isEmpty())
        return false;
    const QString source = m_originalURL.toLocalFile();
    const QString target =
        folder + QLatin1Char('/') + temporaryFileNameForPath(source, PLPrivateTemporaryDirectory::globallyUniqueString());
    const bool isFolder = QFileInfo(source).isDir() && !QFileInfo(source).isSymLink();
    if (!(isFolder ? linkOrCopyTree(source, target) : linkOrCopyFile(source, target)))
        return false;
    m_temporaryFileURL = QUrl::fromLocalFile(target);
    if (!displayNameValue.isEmpty())
        setLabel(displayNameValue);
    startUTIFetchOperation();
    return true;
}

TSTemporaryResource::~TSTemporaryResource()
{
    if (m_temporaryFileURL.isEmpty() || m_temporaryFileURL == m_originalURL)
        return;
    const QString copy = m_temporaryFileURL.toLocalFile();
    if (QFileInfo(copy).isDir() && !QFileInfo(copy).isSymLink())
        QDir(copy).removeRecursively();
    else
        QFile::remove(copy);
}

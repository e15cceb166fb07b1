#include "TSTemporaryResource.h"

#include "PLPrivateTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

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
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    m_temporaryFileURL = QUrl::fromLocalFile(target);
    if (!displayNameValue.isEmpty())
        setLabel(displayNameValue);
    startUTIFetchOperation();
    return true;
}

TSTemporaryResource::~TSTemporaryResource()
{
    if (!m_temporaryFileURL.isEmpty() && m_temporaryFileURL != m_originalURL)
        QFile::remove(m_temporaryFileURL.toLocalFile());
}

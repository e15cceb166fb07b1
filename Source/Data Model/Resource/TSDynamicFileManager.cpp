/*
 * Content becomes a resource in two stages. writeContentObject turns it into bytes and a new file
 * without touching any member, which lets it run on the writer thread;
 * dynamicFileResourceForWrittenFile then makes, names, counts and records the resource on the main
 * thread. m_dynamicFileResources maps each recorded resource to its file, and finalizing a
 * resource removes that entry and deletes the file. The two counting tables only feed the
 * generated names.
 */
#include "TSDynamicFileManager.h"

#include "PLPrivateTemporaryDirectory.h"
#include "TSDynamicFileResource.h"
#include "TSResourceManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>

TSDynamicFileManager::TSDynamicFileManager()
{
    m_writer.setMaxThreadCount(1);
}

TSDynamicFileManager &TSDynamicFileManager::sharedManager()
{
    static TSDynamicFileManager manager;
    return manager;
}

quint64 TSDynamicFileManager::documentTypeForDynamicContentObject(const QVariant &content)
{
    if (content.typeId() == QMetaType::QString)
        return TSDynamicFileResource::Text;
    if (content.typeId() == QMetaType::QImage)
        return TSDynamicFileResource::Image;
    // Whatever is neither a string nor an image ends up here, an invalid variant included; that
    // one yields no bytes and so no file.
    return TSDynamicFileResource::RawData;
}

QByteArray TSDynamicFileManager::dataToWriteForDynamicContentObject(const QVariant &content, QString *extension)
{
    switch (documentTypeForDynamicContentObject(content)) {
    case TSDynamicFileResource::Text:
        *extension = QStringLiteral("txt");
        return content.toString().toUtf8();
    case TSDynamicFileResource::Image: {
        *extension = QStringLiteral("tiff");
        QByteArray data;
        QBuffer buffer(&data);
        QImageWriter writer(&buffer, "tiff");
        // Empty data is the failure signal: writeContentObject writes no file for an image without
        // bytes.
        if (!writer.write(content.value<QImage>()))
            return {};
        return data;
    }
    default:
        extension->clear();
        return content.toByteArray();
    }
}

std::shared_ptr<TSDynamicFileResource>
TSDynamicFileManager::dynamicFileResourceForContentObject(const QVariant &content, TSOriginValue origin)
{
    return dynamicFileResourceForContentObject(content, QString(), origin);
}

std::shared_ptr<TSDynamicFileResource>
TSDynamicFileManager::dynamicFileResourceForContentObject(const QVariant &content, const QString &name,
                                                          TSOriginValue origin)
{
    return dynamicFileResourceForWrittenFile(writeContentObject(content, name), content, name, origin);
}

void TSDynamicFileManager::dynamicFileResourceForContentObjectInBackground(const QVariant &content,
                                                                           TSOriginValue origin, ResourceHandler done)
{
    // Everything is captured by value because this call returns before the write has run.
    m_writer.start([this, content, origin, done = std::move(done)] {
        const QString path = writeContentObject(content, QString());
        // Queued to the application object, which lives on the main thread, so the tables are
        // changed there and not on the writer thread. The handler is also called after a failed
        // write, with nullptr, because an empty path travels the same way.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, path, content, origin, done] {
                done(dynamicFileResourceForWrittenFile(path, content, QString(), origin));
            },
            Qt::QueuedConnection);
    });
}

QString TSDynamicFileManager::writeContentObject(const QVariant &content, const QString &name)
{
    const QString folder = PLPrivateTemporaryDirectory::path();
    if (folder.isEmpty()) {
        qWarning("%s: Error accessing temporary directory", Q_FUNC_INFO);
        return {};
    }
    QString extension;
    const QByteArray data = dataToWriteForDynamicContentObject(content, &extension);
    // A name decides the extension even if it has none: "notes" gives a file without extension,
    // "a.tar.gz" one ending in ".gz". The bytes are still those chosen by the content's type.
    if (!name.isEmpty())
        extension = QFileInfo(name).suffix();
    // An empty text is valid and becomes an empty file. For an image or raw data, no bytes means a
    // failed conversion or nothing to store.
    if (data.isEmpty() && documentTypeForDynamicContentObject(content) != TSDynamicFileResource::Text)
        return {};
    QString path = folder + QLatin1Char('/') + FileNamePrefix + PLPrivateTemporaryDirectory::globallyUniqueString();
    if (!extension.isEmpty())
        path += QLatin1Char('.') + extension;
    // QSaveFile puts the file at its final path only on commit(), so a failed or short write
    // leaves nothing there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    return path;
}

std::shared_ptr<TSDynamicFileResource> TSDynamicFileManager::dynamicFileResourceForWrittenFile(const QString &path,
                                                                                               const QVariant &content,
                                                                                               const QString &name,
                                                                                               TSOriginValue origin)
{
    if (path.isEmpty())
        return nullptr;
    const quint64 documentType = documentTypeForDynamicContentObject(content);
    // The count goes up only once the resource is recorded, so a failure uses up no number. Named
    // contents count too: after one named image, the next unnamed one is "Image 2".
    const quint64 countSoFar = m_countsByDocumentType.value(documentType);
    std::shared_ptr<TSResource> made
        = TSResourceManager::sharedManager().createDynamicFileResourceWithURL(QUrl::fromLocalFile(path), origin);
    auto resource = std::dynamic_pointer_cast<TSDynamicFileResource>(made);
    // With no resource to own it, the file would stay behind, so it is removed here.
    if (!resource) {
        QFile::remove(path);
        return nullptr;
    }
    const QString displayName = name.isEmpty() ? displayNameForDocumentType(documentType, content, *resource) : name;
    if (!displayName.isEmpty())
        resource->setDisplayName(displayName);
    resource->setDocumentType(documentType);
    // The key is a plain pointer and does not keep the resource alive. From here on, finalizing
    // the resource deletes the file.
    m_dynamicFileResources.insert(resource.get(), QUrl::fromLocalFile(path));
    m_countsByDocumentType.insert(documentType, countSoFar + 1);
    return resource;
}

std::shared_ptr<TSDynamicFileResource> TSDynamicFileManager::dynamicFileResourceForURL(const QUrl &url,
                                                                                       TSOriginValue origin)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The bytes are copied into a new temporary file, so the file at the URL is neither changed
    // nor later deleted. A QByteArray counts as raw data, even when the file holds text.
    return dynamicFileResourceForContentObject(QVariant(file.readAll()), url.fileName(), origin);
}

QString TSDynamicFileManager::displayNameForDocumentType(quint64 documentType, const QVariant &content,
                                                         const TSResource &resource)
{
    if (documentType == TSDynamicFileResource::Image)
        return QStringLiteral("Image %1").arg(m_countsByDocumentType.value(documentType) + 1);
    if (documentType != TSDynamicFileResource::Text)
        return {};
    const QString text = content.toString();
    QString shortened = text.left(TextNameLength);
    // Spaces come last so that they also merge what the earlier passes left: in "a\t\n b" the tab
    // and the line break each become a space, and the three spaces then shrink to one, giving "a
    // b".
    static const QRegularExpression runs[]
        = {QRegularExpression(QStringLiteral("\\t+")), QRegularExpression(QStringLiteral("\\n+")),
           QRegularExpression(QStringLiteral("\\r+")), QRegularExpression(QStringLiteral("[ ]+"))};
    for (const QRegularExpression &run : runs)
        shortened.replace(run, QStringLiteral(" "));
    const bool cut = shortened.size() != text.size();
    // The line break that ends a text (or the space before a cut) is no part
    // of what the name quotes.
    shortened = shortened.trimmed();
    if (cut)
        shortened += QChar(0x2026);
    const QString name
        = QStringLiteral("%1: \u201c%2\u201d").arg(TSOrigin::nameForOrigin(resource.origin()), shortened);
    // A new name starts at 0, so its first use gives 1 and stays bare, while the second gets the
    // number 2. The key is the shortened name, so different texts with the same beginning share a
    // counter. Entries stay when resources go, so numbers are not reused.
    const quint64 count = ++m_dynamicTextContent[name];
    return count == 1 ? name : QStringLiteral("%1 %2").arg(name).arg(count);
}

// Called from the resource's destructor, so the pointer serves only as a key and must not be
// dereferenced. A resource that was never recorded, or is already finalized, is ignored.
void TSDynamicFileManager::finalizeDynamicResource(const TSDynamicFileResource *resource)
{
    const auto it = m_dynamicFileResources.constFind(resource);
    if (it == m_dynamicFileResources.constEnd())
        return;
    // Copied before the erase, which invalidates the iterator.
    const QUrl url = *it;
    m_dynamicFileResources.erase(it);
    // A file that is already gone is no failure; the warning is for one that still exists.
    if (!QFile::remove(url.toLocalFile()) && QFile::exists(url.toLocalFile()))
        qWarning("%s: Failed to remove file for temporary resource at URL %s", Q_FUNC_INFO, qPrintable(url.toString()));
}

void TSDynamicFileManager::finalizeAllDynamicFileResources()
{
    // Works on a copy of the keys because each call erases from the table. Resources still alive
    // afterwards lose their files, and their destructors then find no entry.
    const QList<const TSDynamicFileResource *> resources = m_dynamicFileResources.keys();
    for (const TSDynamicFileResource *resource : resources)
        finalizeDynamicResource(resource);
}

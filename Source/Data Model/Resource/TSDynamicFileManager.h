#pragma once

#include "TSOrigin.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class TSDynamicFileResource;
class TSResource;

// Writes clipboard and service content (a text, an image or raw data) to files
// of the private temporary folder ("app.tessellarium.tessellarium_dynamic_file_
// <unique>" and the extension), makes dynamic resources of them, names them
// for the user ("Clipboard: “first words…”", "Image 2") and deletes each file
// when its resource goes or the application quits. One shared instance;
// main thread only, but for writeContentObject.
class TSDynamicFileManager
{
public:
    static inline const QString FileNamePrefix = QStringLiteral("app.tessellarium.tessellarium_dynamic_file_");
    // Texts are named after at most this many leading characters.
    static constexpr qsizetype TextNameLength = 24;

    static TSDynamicFileManager &sharedManager();

    // The content is a QString (text), a QImage (image) or a QByteArray (raw
    // data). A given name's extension (possibly none) replaces the content's.
    // nullptr when nothing can be written.
    std::shared_ptr<TSDynamicFileResource>
    dynamicFileResourceForContentObject(const QVariant &content, const QString &name, TSOriginValue origin);
    std::shared_ptr<TSDynamicFileResource> dynamicFileResourceForContentObject(const QVariant &content,
                                                                               TSOriginValue origin);
    using ResourceHandler = std::function<void(std::shared_ptr<TSDynamicFileResource>)>;
    // As above, unnamed, with the content written on a thread of the
    // manager's own (a long text takes a while); the resource is made, and
    // done called with it, on the main thread in the order of the calls.
    void dynamicFileResourceForContentObjectInBackground(const QVariant &content, TSOriginValue origin,
                                                         ResourceHandler done);
    // The file's bytes as raw data, named after the file; nullptr when unreadable.
    std::shared_ptr<TSDynamicFileResource> dynamicFileResourceForURL(const QUrl &url, TSOriginValue origin);

    // Writes the content to a new file of the private temporary folder; its
    // path, or empty when nothing can be written. Any thread.
    static QString writeContentObject(const QVariant &content, const QString &name);
    // The resource of a file writeContentObject wrote of the content; takes
    // the file (removed when no resource can be made of it).
    std::shared_ptr<TSDynamicFileResource> dynamicFileResourceForWrittenFile(const QString &path,
                                                                             const QVariant &content,
                                                                             const QString &name, TSOriginValue origin);
    static quint64 documentTypeForDynamicContentObject(const QVariant &content);
    // A text as UTF-8 with "txt", an image as TIFF with "tiff", other data as
    // it is with no extension; empty data when the content cannot be converted.
    static QByteArray dataToWriteForDynamicContentObject(const QVariant &content, QString *extension);
    // The generated name, or empty for raw data. Counts the names given.
    QString displayNameForDocumentType(quint64 documentType, const QVariant &content, const TSResource &resource);

    void finalizeDynamicResource(const TSDynamicFileResource *resource);
    void finalizeAllDynamicFileResources();
    qsizetype liveResourceCount() const { return m_dynamicFileResources.size(); }

private:
    TSDynamicFileManager();

    // One thread: resources come in the order their contents were handed over.
    QThreadPool m_writer;
    QHash<const TSDynamicFileResource *, QUrl> m_dynamicFileResources;
    QHash<quint64, quint64> m_countsByDocumentType;
    QHash<QString, quint64> m_dynamicTextContent;
};

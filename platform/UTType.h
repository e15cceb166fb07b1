#pragma once

#include <QString>
#include <QStringList>

// A content type named by a uniform type identifier ("public.plain-text").
// The identifiers that the application names are declared in one table here,
// each with its MIME types, file-name extensions, description and the types it
// conforms to; any other MIME type of shared-mime-info (QMimeDatabase) is a
// declared type whose identifier is the MIME type's name and whose
// conformance follows the MIME type's ancestors. A file-name extension that
// no declared type claims gives a dynamic type ("dyn.ext." and the
// extension). A plain value; any thread.
class UTType
{
public:
    static inline const QString ItemIdentifier = QStringLiteral("public.item");
    static inline const QString ContentIdentifier = QStringLiteral("public.content");
    static inline const QString DataIdentifier = QStringLiteral("public.data");
    static inline const QString DirectoryIdentifier = QStringLiteral("public.directory");
    static inline const QString FolderIdentifier = QStringLiteral("public.folder");
    static inline const QString TextIdentifier = QStringLiteral("public.text");
    static inline const QString PlainTextIdentifier = QStringLiteral("public.plain-text");
    static inline const QString UTF8PlainTextIdentifier = QStringLiteral("public.utf8-plain-text");
    static inline const QString JSONIdentifier = QStringLiteral("public.json");
    static inline const QString XMLIdentifier = QStringLiteral("public.xml");
    static inline const QString HTMLIdentifier = QStringLiteral("public.html");
    static inline const QString ImageIdentifier = QStringLiteral("public.image");
    static inline const QString SVGIdentifier = QStringLiteral("public.svg-image");
    static inline const QString PNGIdentifier = QStringLiteral("public.png");
    static inline const QString JPEGIdentifier = QStringLiteral("public.jpeg");
    static inline const QString TIFFIdentifier = QStringLiteral("public.tiff");
    static inline const QString PDFIdentifier = QStringLiteral("com.adobe.pdf");
    static inline const QString RTFIdentifier = QStringLiteral("public.rtf");
    static inline const QString RTFDIdentifier = QStringLiteral("com.apple.rtfd");
    static inline const QString PatchFileIdentifier = QStringLiteral("public.patch-file");
    static inline const QString MPEG2TransportStreamIdentifier = QStringLiteral("public.mpeg-2-transport-stream");
    static inline const QString DynamicIdentifierPrefix = QStringLiteral("dyn.ext.");

    // An invalid type (empty identifier).
    UTType() = default;

    // The type of an identifier: a declared one, a MIME type's, or a
    // dynamic one ("dyn.ext.…"); invalid for an identifier nothing names.
    static UTType typeWithIdentifier(const QString &identifier);
    static UTType typeWithMIMEType(const QString &mimeType);
    // The type that the extension names among the types conforming to
    // conformingTo (UTTypeData when invalid): a declared type, else a dynamic
    // type of the extension. Matching is case-insensitive.
    static UTType typeWithFilenameExtension(const QString &extension, const UTType &conformingTo = UTType());
    // Every declared type that the extension names within conformingTo, the preferred one first.
    static QList<UTType> typesWithFilenameExtension(const QString &extension, const UTType &conformingTo = UTType());
    // The declared content type of a file: a folder is public.directory
    // (public.folder for none here), a file is typed by its name's extension;
    // invalid for a path that does not exist; a name without a declared
    // extension gives a dynamic type, a name without extension public.data.
    static UTType contentTypeOfFileAtPath(const QString &path);

    bool isValid() const { return !m_identifier.isEmpty(); }
    bool isDynamic() const { return m_identifier.startsWith(DynamicIdentifierPrefix); }
    bool isDeclared() const { return isValid() && !isDynamic(); }
    const QString &identifier() const { return m_identifier; }
    QString localizedDescription() const;
    QString preferredMIMEType() const;
    QStringList mimeTypes() const;
    QString preferredFilenameExtension() const;
    QStringList filenameExtensions() const;
    // Every identifier this type conforms to (itself excluded), nearest first.
    QStringList supertypeIdentifiers() const;
    // Reflexive: a type conforms to itself.
    bool conformsToType(const UTType &other) const;
    bool conformsToIdentifier(const QString &identifier) const;

    bool operator==(const UTType &other) const { return m_identifier == other.m_identifier; }

    static UTType data() { return typeWithIdentifier(DataIdentifier); }
    static UTType text() { return typeWithIdentifier(TextIdentifier); }
    static UTType plainText() { return typeWithIdentifier(PlainTextIdentifier); }
    static UTType image() { return typeWithIdentifier(ImageIdentifier); }

private:
    explicit UTType(QString identifier)
        : m_identifier(std::move(identifier))
    {
    }

    QString m_identifier;
};

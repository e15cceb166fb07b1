/*
 * Answers questions about content types from two sources: a fixed table of declared types, and
 * QMimeDatabase for what the table does not name. Lookups by identifier, MIME type, extension or
 * path reduce their input to one identifier string, and the table's identifier wins over the MIME
 * name where both exist. Conformance is not stored: it is worked out on request by walking from a
 * type to its direct supertypes. The table and its two indexes are built on first use and stay
 * constant afterwards.
 */
#include "UTType.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <vector>

namespace {

// One row of the table. The first entry of mimeTypes and of extensions is the preferred one, and
// parents holds only the direct supertypes; the more distant ones are found by appendClosure.
struct DeclaredType
{
    QString identifier;
    QStringList mimeTypes;
    QStringList extensions;
    QStringList parents;
    QString description;
};

// The identifiers the application names, with their MIME types and the
// conformance of the source platform. Order matters where two rows claim one
// extension: the earlier row is the extension's preferred type.
const std::vector<DeclaredType> &declaredTypes()
{
    static const std::vector<DeclaredType> types = {
        {"public.item", {}, {}, {}, "Item"},
        {"public.content", {}, {}, {"public.item"}, "Content"},
        {"public.data", {"application/octet-stream"}, {}, {"public.item"}, "Data"},
        {"public.directory", {"inode/directory"}, {}, {"public.item"}, "Directory"},
        {"public.folder", {}, {}, {"public.directory"}, "Folder"},
        {"public.text", {}, {}, {"public.data", "public.content"}, "Text"},
        {"public.plain-text", {"text/plain"}, {"txt", "text"}, {"public.text"}, "Plain Text Document"},
        {"public.utf8-plain-text", {}, {}, {"public.plain-text"}, "Unicode (UTF-8) Text"},
        {"public.json", {"application/json"}, {"json"}, {"public.text"}, "JSON"},
        {"public.xml", {"application/xml", "text/xml"}, {"xml"}, {"public.text"}, "XML"},
        {"public.html", {"text/html"}, {"html", "htm"}, {"public.text"}, "HTML"},
        {"public.rtf", {"text/rtf", "application/rtf"}, {"rtf"}, {"public.text"}, "Rich Text Document"},
        {"public.patch-file", {"text/x-patch", "text/x-diff"}, {"patch", "diff"}, {"public.plain-text"}, "Patch File"},
        {"public.image", {}, {}, {"public.data", "public.content"}, "Image"},
        {"public.svg-image", {"image/svg+xml"}, {"svg"}, {"public.image"}, "SVG Image"},
        {"public.png", {"image/png"}, {"png"}, {"public.image"}, "PNG Image"},
        {"public.jpeg", {"image/jpeg"}, {"jpeg", "jpg"}, {"public.image"}, "JPEG Image"},
        {"public.tiff", {"image/tiff"}, {"tiff", "tif"}, {"public.image"}, "TIFF Image"},
        {"com.adobe.pdf", {"application/pdf"}, {"pdf"}, {"public.data", "public.content"}, "PDF Document"},
        {"public.mpeg-2-transport-stream",
         {"video/mp2t"},
         {"ts", "m2ts", "mts"},
         {"public.data", "public.content"},
         "MPEG-2 Transport Stream"},
        {"com.apple.rtfd", {}, {"rtfd"}, {"public.data"}, "Rich Text Document with Attachments"},
        {"com.microsoft.word.doc", {"application/msword"}, {"doc"}, {"public.data"}, "Microsoft Word Document"},
        {"org.openxmlformats.wordprocessingml.document",
         {"application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
         {"docx"},
         {"public.data"},
         "Office Open XML Word Document"},
        {"com.microsoft.word.wordml", {}, {}, {"public.xml"}, "Word 2003 XML Document"},
        {"org.oasis-open.opendocument.text",
         {"application/vnd.oasis.opendocument.text"},
         {"odt"},
         {"public.data"},
         "OpenDocument Text"},
        {"com.apple.property-list", {"application/x-plist"}, {"plist"}, {"public.data"}, "Property List"},
        {"com.apple.finder.textclipping", {}, {"textclipping"}, {"public.data"}, "Text Clipping"},
        {"com.apple.web-internet-location", {}, {"webloc"}, {"public.data"}, "Web Internet Location"},
        {"com.apple.xcode.strings-text", {}, {"strings"}, {"public.text"}, "Strings File"},
    };
    return types;
}

// Gives null for an identifier outside the table, which callers take as the sign to try the
// dynamic prefix or the MIME database. The map points into the static vector, so the vector must
// not change once it is built.
const DeclaredType *declaredType(const QString &identifier)
{
    static const QHash<QString, const DeclaredType *> byIdentifier = [] {
        QHash<QString, const DeclaredType *> map;
        for (const DeclaredType &type : declaredTypes())
            map.insert(type.identifier, &type);
        return map;
    }();
    return byIdentifier.value(identifier);
}

// Maps a MIME name to the identifier used everywhere else, so that one type does not appear under
// two names: "text/plain" becomes "public.plain-text". A name that no row lists is returned in the
// database's canonical form, or unchanged if the database does not know it either.
QString identifierForMimeName(const QString &mimeName)
{
    static const QHash<QString, QString> byMime = [] {
        QHash<QString, QString> map;
        for (const DeclaredType &type : declaredTypes()) {
            for (const QString &mime : type.mimeTypes)
                map.insert(mime, type.identifier);
        }
        return map;
    }();
    const QMimeDatabase database;
    const QMimeType mimeType = database.mimeTypeForName(mimeName);
    // The database resolves an alias to its main name, so that different spellings of a MIME type
    // meet in one lookup.
    const QString canonical = mimeType.isValid() ? mimeType.name() : mimeName;
    if (const auto it = byMime.constFind(canonical); it != byMime.constEnd())
        return *it;
    if (mimeType.isValid()) {
        // A row may list a name that the database has only as an alias; without this pass such a
        // row would be missed.
        for (const QString &alias : mimeType.aliases()) {
            if (const auto it = byMime.constFind(alias); it != byMime.constEnd())
                return *it;
        }
    }
    return canonical;
}

// A dynamic identifier records its extension and, when it is not plain
// data, the type it was asked within: "dyn.ext.xyz" or "dyn.ext.xyz:public.text".
struct DynamicParts
{
    QString extension;
    QString parent;
};

// Splits at the first colon, because the parent may itself be a dynamic identifier with a colon of
// its own. "dyn.ext.xyz:public.text" gives "xyz" and "public.text"; "dyn.ext.xyz" gives "xyz" and
// public.data. The caller must have checked the prefix, which is cut off by length alone.
DynamicParts dynamicParts(const QString &identifier)
{
    const QString rest = identifier.mid(UTType::DynamicIdentifierPrefix.size());
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {rest, UTType::DataIdentifier};
    return {rest.left(colon), rest.mid(colon + 1)};
}

void appendClosure(const QString &identifier, QStringList &out);

// One step up the conformance graph, from the table, the dynamic identifier or the MIME database,
// in that order. An identifier that none of them knows has no supertypes, which ends the walk
// there.
QStringList directSupertypes(const QString &identifier)
{
    if (const DeclaredType *type = declaredType(identifier))
        return type->parents;
    if (identifier.startsWith(UTType::DynamicIdentifierPrefix))
        return {dynamicParts(identifier).parent};
    const QMimeDatabase database;
    const QMimeType mimeType = database.mimeTypeForName(identifier);
    if (!mimeType.isValid())
        return {};
    QStringList parents;
    // Parents are mapped back to table identifiers, so the walk can pass from a MIME type into the
    // declared hierarchy.
    for (const QString &parent : mimeType.parentMimeTypes())
        parents.append(identifierForMimeName(parent));
    // A MIME type without ancestors still counts as data; otherwise it would fail the default
    // filter of typesWithFilenameExtension.
    if (parents.isEmpty())
        parents.append(UTType::DataIdentifier);
    return parents;
}

void appendClosure(const QString &identifier, QStringList &out)
{
    // Breadth first, so that nearer supertypes come first.
    QStringList frontier = directSupertypes(identifier);
    while (!frontier.isEmpty()) {
        QStringList next;
        for (const QString &parent : frontier) {
            // Types can be reached along two paths: public.plain-text leads to public.text, then
            // to public.data and public.content, and both lead to public.item, which is added
            // once. The check also ends the walk if the database's ancestry should contain a
            // cycle.
            if (parent == identifier || out.contains(parent))
                continue;
            out.append(parent);
            next.append(directSupertypes(parent));
        }
        frontier = next;
    }
}

bool isKnownMimeIdentifier(const QString &identifier)
{
    // The table's identifiers contain no slash and MIME names do, so other strings are turned down
    // without a database lookup.
    if (!identifier.contains(QLatin1Char('/')))
        return false;
    return QMimeDatabase().mimeTypeForName(identifier).isValid();
}

} // namespace

UTType UTType::typeWithIdentifier(const QString &identifier)
{
    // Anything behind the dynamic prefix is accepted as it stands; its extension and parent are
    // not checked here.
    if (declaredType(identifier) || identifier.startsWith(DynamicIdentifierPrefix))
        return UTType(identifier);
    // A MIME name is accepted too but normalized, so equality, which compares identifier strings,
    // holds however the type was named.
    if (isKnownMimeIdentifier(identifier))
        return UTType(identifierForMimeName(identifier));
    return UTType();
}

UTType UTType::typeWithMIMEType(const QString &mimeType)
{
    if (!QMimeDatabase().mimeTypeForName(mimeType).isValid())
        return UTType();
    return UTType(identifierForMimeName(mimeType));
}

// Collects table rows first, in row order, and then the database's matches, so callers may take
// the first entry as preferred. For "ts" the transport stream row comes first, but within
// public.text it drops out, since its supertypes are public.data, public.content and public.item.
QList<UTType> UTType::typesWithFilenameExtension(const QString &extension, const UTType &conformingTo)
{
    QList<UTType> types;
    if (extension.isEmpty())
        return types;
    const UTType parent = conformingTo.isValid() ? conformingTo : data();
    const QString lowered = extension.toLower();
    // Many database matches map back to a row already taken, such as public.png for "png", so
    // duplicates are skipped before the conformance check.
    auto consider = [&](const QString &identifier) {
        const UTType type(identifier);
        if (!types.contains(type) && type.conformsToType(parent))
            types.append(type);
    };
    for (const DeclaredType &type : declaredTypes()) {
        if (type.extensions.contains(lowered))
            consider(type.identifier);
    }
    const QMimeDatabase database;
    // The database matches whole file names, hence the made-up stem. It gets the extension in the
    // caller's case, while the table is searched in lower case.
    for (const QMimeType &mimeType : database.mimeTypesForFileName(QStringLiteral("file.") + extension))
        consider(identifierForMimeName(mimeType.name()));
    return types;
}

UTType UTType::typeWithFilenameExtension(const QString &extension, const UTType &conformingTo)
{
    const QList<UTType> types = typesWithFilenameExtension(extension, conformingTo);
    if (!types.isEmpty())
        return types.first();
    if (extension.isEmpty())
        return UTType();
    const UTType parent = conformingTo.isValid() ? conformingTo : data();
    // Plain data is left out of the identifier because dynamicParts puts it back. "XYZ" gives
    // "dyn.ext.xyz", and within public.text it gives "dyn.ext.xyz:public.text", so the same
    // extension asked within different types yields unequal types.
    if (parent.identifier() == DataIdentifier)
        return UTType(DynamicIdentifierPrefix + extension.toLower());
    return UTType(DynamicIdentifierPrefix + extension.toLower() + QLatin1Char(':') + parent.identifier());
}

// Goes by the name alone and does not read the file's contents. The order is existence, folder,
// extension, whole-name pattern, and last the fallback to plain data or a dynamic type.
UTType UTType::contentTypeOfFileAtPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return UTType();
    if (info.isDir())
        return UTType(FolderIdentifier);
    // suffix() is the part after the last dot, so "a.tar.gz" is looked up as "gz" first.
    const QString extension = info.suffix();
    if (!extension.isEmpty()) {
        const QList<UTType> declared = typesWithFilenameExtension(extension);
        if (!declared.isEmpty())
            return declared.first();
    }
    // Whole-name patterns ("Makefile", "*.tar.gz") that no extension row covers.
    const QList<QMimeType> byName = QMimeDatabase().mimeTypesForFileName(info.fileName());
    if (!byName.isEmpty())
        return UTType(identifierForMimeName(byName.first().name()));
    if (extension.isEmpty())
        return data();
    // The extension lookup above found nothing, so this ends in the dynamic type.
    return typeWithFilenameExtension(extension);
}

QString UTType::localizedDescription() const
{
    if (const DeclaredType *type = declaredType(m_identifier))
        return type->description;
    // "dyn.ext.xyz" is described as "XYZ File".
    if (isDynamic())
        return dynamicParts(m_identifier).extension.toUpper() + QStringLiteral(" File");
    return QMimeDatabase().mimeTypeForName(m_identifier).comment();
}

QStringList UTType::mimeTypes() const
{
    // A declared type answers from its row alone, so an abstract one such as public.image has no
    // MIME type, and preferredMIMEType is then empty.
    if (const DeclaredType *type = declaredType(m_identifier))
        return type->mimeTypes;
    if (isDynamic() || !isValid())
        return {};
    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(m_identifier);
    return QStringList{mimeType.name()} + mimeType.aliases();
}

QString UTType::preferredMIMEType() const
{
    const QStringList types = mimeTypes();
    return types.isEmpty() ? QString() : types.first();
}

QStringList UTType::filenameExtensions() const
{
    if (const DeclaredType *type = declaredType(m_identifier)) {
        QStringList extensions = type->extensions;
        // The database's suffixes are added behind the row's own, which keeps the row's first
        // extension preferred: "jpeg" for public.jpeg.
        for (const QString &mime : type->mimeTypes) {
            for (const QString &suffix : QMimeDatabase().mimeTypeForName(mime).suffixes()) {
                if (!extensions.contains(suffix))
                    extensions.append(suffix);
            }
        }
        return extensions;
    }
    if (isDynamic())
        return {dynamicParts(m_identifier).extension};
    if (!isValid())
        return {};
    return QMimeDatabase().mimeTypeForName(m_identifier).suffixes();
}

QString UTType::preferredFilenameExtension() const
{
    const QStringList extensions = filenameExtensions();
    return extensions.isEmpty() ? QString() : extensions.first();
}

QStringList UTType::supertypeIdentifiers() const
{
    QStringList supertypes;
    if (isValid())
        appendClosure(m_identifier, supertypes);
    return supertypes;
}

bool UTType::conformsToType(const UTType &other) const
{
    return conformsToIdentifier(other.m_identifier);
}

bool UTType::conformsToIdentifier(const QString &identifier) const
{
    // An invalid type conforms to nothing, not even to another invalid one, although operator==
    // finds those two equal.
    if (!isValid() || identifier.isEmpty())
        return false;
    // Compares plain strings, so the argument has to be in normalized form: "text/plain" does not
    // match here, "public.plain-text" does. Each call walks the supertypes anew unless the
    // identifiers are equal.
    return m_identifier == identifier || supertypeIdentifiers().contains(identifier);
}

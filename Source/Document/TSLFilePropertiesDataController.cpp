/*
 * Reads the properties of one file or compares those of two, covering names, sizes, dates,
 * permissions, text encoding and image format. The per-file functions take a file that may be null
 * and answer with an empty optional, a zero or another neutral value when something cannot be
 * read; several prefer data already loaded and then go to the disk. The comparisons call them for
 * sides A and B, and fileDifference folds some of the results into one verdict. Image format
 * labels combine the source file's layout with the format of the decoded image.
 */
#include "TSLFilePropertiesDataController.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileSystemItemRep.h"
#include "TSGitResource.h"
#include "TSHashMixing.h"
#include "TSPlainTextRep.h"
#include "TSTiffSampleReader.h"
#include "UTType.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QtEndian>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Models are compared as exact strings in the label functions, so a source that reports a model
// has to spell it this way to get its own label.
const QString RadianceUTI = QStringLiteral("public.radiance");
const QString RGBModel = QStringLiteral("RGB");
const QString GrayscaleModel = QStringLiteral("Grayscale");
const QString PaletteModel = QStringLiteral("Palette");

// What a pixel format says of the colour model, the bits of one component,
// floating-point components and an alpha channel.
struct PixelFormatInfo
{
    // Empty means that the format is unknown; callers test this before they trust the other
    // fields.
    QString model;
    // Bits of one component, not of a whole pixel; 0 when unknown.
    quint32 depth = 0;
    bool isFloat = false;
    bool hasAlpha = false;
};

// The braces fill model, depth, float and alpha in that order, and what is left out stays false.
PixelFormatInfo pixelFormatInfo(QImage::Format format)
{
    switch (format) {
    // A null QImage has this format, so callers can pass one without testing it and get empty info
    // back.
    case QImage::Format_Invalid:
        return {};
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return {GrayscaleModel, 1};
    case QImage::Format_Grayscale8:
        return {GrayscaleModel, 8};
    case QImage::Format_Grayscale16:
        return {GrayscaleModel, 16};
    // No label exists for this model, so channelLabelForColorModelString turns it into "Color +
    // Alpha".
    case QImage::Format_Alpha8:
        return {QStringLiteral("Alpha"), 8, false, true};
    case QImage::Format_RGB444:
        return {RGBModel, 4};
    case QImage::Format_ARGB4444_Premultiplied:
        return {RGBModel, 4, false, true};
    // RGB16 packs 5, 6 and 5 bits; the depth given is that of the narrower channels.
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
        return {RGBModel, 5};
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
        return {RGBModel, 5, false, true};
    case QImage::Format_RGB666:
        return {RGBModel, 6};
    case QImage::Format_ARGB6666_Premultiplied:
        return {RGBModel, 6, false, true};
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
        return {RGBModel, 10};
    // The depth is that of the colour channels; the alpha channel has just 2 bits.
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
        return {RGBModel, 10, false, true};
    case QImage::Format_RGBX64:
        return {RGBModel, 16};
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return {RGBModel, 16, false, true};
    case QImage::Format_RGBX16FPx4:
        return {RGBModel, 16, true};
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return {RGBModel, 16, true, true};
    case QImage::Format_RGBX32FPx4:
        return {RGBModel, 32, true};
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return {RGBModel, 32, true, true};
    case QImage::Format_Indexed8:
        return {PaletteModel, 8};
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return {RGBModel, 8, false, true};
    default:
        // RGB32, RGB888, BGR888 and RGBX8888.
        return {RGBModel, 8};
    }
}

std::shared_ptr<TSResource> resourceOf(const TSFile *file)
{
    return file ? file->resource() : nullptr;
}

// Empty for a null file, a missing resource or a URL that is not local. QFileInfo reports an empty
// path as not existing, so callers need no separate test for these cases.
QString dataPathOf(const TSFile *file)
{
    const auto resource = resourceOf(file);
    return resource ? resource->dataURL().toLocalFile() : QString();
}

// Null has several causes the caller cannot tell apart: no file, no data of this type, or data
// held in a different representation class.
template <class Rep> std::shared_ptr<Rep> loadedRep(TSFile *file, const QString &dataType)
{
    if (!file)
        return nullptr;
    return std::dynamic_pointer_cast<Rep>(file->dataForDataTypeIfPresent(dataType).value<std::shared_ptr<TSDataRep>>());
}

QImage loadedImage(TSFile *file)
{
    const auto rep = loadedRep<TSCoreImageRep>(file, TSDataTypeCoreImage);
    return rep ? rep->ciImage() : QImage();
}

// The resource's type from its identifier when that names a known type, else from its file extension.
UTType resourceType(const TSFile *file)
{
    const auto resource = resourceOf(file);
    if (!resource)
        return {};
    const UTType byIdentifier = UTType::typeWithIdentifier(resource->UTI());
    if (byIdentifier.isDeclared())
        return byIdentifier;
    return resource->fileExtension().isEmpty() ? UTType()
                                               : UTType::typeWithFilenameExtension(resource->fileExtension());
}

// The first image of the file, as its format says it before decoding, for
// the layouts Qt's reader names by what it makes of them. From its header:
// a GIF's palette (8-bit, as its readers name it); a PNG of colour type 3,
// palette indices, which Qt's reader announces as monochrome at 1 bit
// whatever its two colours are, and as 8-bit at any other depth; a PNG of
// colour type 4, gray with alpha, which it announces as RGBA. A palette's
// depth is its index's; a transparency chunk before its image data gives it
// alpha. Nothing for any other file.
std::optional<PixelFormatInfo> headerFormatInfo(const QString &path)
{
    // A PNG starts with these 8 bytes, then a 4-byte length, the 4-byte type IHDR and 13 bytes of
    // header data. The constants below follow that layout.
    constexpr uchar Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr qint64 HeaderLength = 13;
    constexpr int IndexedColourType = 3;
    constexpr int GrayAlphaColourType = 4;
    QFile picture(path);
    if (!picture.open(QIODevice::ReadOnly))
        return std::nullopt;
    // 8 + 8 + 13 = 29 bytes reach to the end of the header data. A shorter file gives a shorter
    // array, which the GIF test handles and the size test below rejects.
    const QByteArray start = picture.read(sizeof Signature + 8 + HeaderLength);
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return PixelFormatInfo{PaletteModel, 8};
    const auto *bytes = reinterpret_cast<const uchar *>(start.constData());
    // The size test must come first, since the comparisons after it read fixed offsets up to byte
    // 15 and the header reads go beyond them.
    if (start.size() < qsizetype(sizeof Signature + 8 + HeaderLength)
        || std::memcmp(bytes, Signature, sizeof Signature) != 0 || qFromBigEndian<quint32>(bytes + 8) != HeaderLength
        || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // Header data begins after signature, length and type. Width and height take bytes 0 to 7, the
    // bit depth is byte 8 and the colour type byte 9.
    const uchar *header = bytes + 16;
    if (header[9] == GrayAlphaColourType)
        return PixelFormatInfo{GrayscaleModel, header[8], false, true};
    if (header[9] != IndexedColourType)
        return std::nullopt;
    PixelFormatInfo info{PaletteModel, header[8]};
    // The chunks between the header's checksum and the image data.
    picture.seek(sizeof Signature + 8 + HeaderLength + 4);
    // Takes a chunk's length and type, 8 bytes, in each round. The first chunk starts at 8 + 8 +
    // 13 + 4 = 33; if it is a palette of 768 bytes, reading leaves the position at 41 and the seek
    // goes to 41 + 768 + 4 = 813, past data and checksum. A short read or a failed seek ends the
    // loop with what is known so far.
    for (QByteArray chunk = picture.read(8); chunk.size() == 8; chunk = picture.read(8)) {
        const char *type = chunk.constData() + 4;
        // Transparency must come before the image data in a PNG, so nothing after this point can
        // change the answer.
        if (std::memcmp(type, "IDAT", 4) == 0)
            break;
        if (std::memcmp(type, "tRNS", 4) == 0) {
            info.hasAlpha = true;
            break;
        }
        if (!picture.seek(picture.pos() + qint64(qFromBigEndian<quint32>(chunk.constData())) + 4))
            break;
    }
    return info;
}

// Describes the file's own layout without decoding pixels. The order matters: the TIFF and header
// readers answer first, and Qt's reader is asked only when neither recognises the file.
PixelFormatInfo sourceImageInfoFor(TSFile *file)
{
    if (!TSLFilePropertiesDataController::isImageFile(file) || TSLFilePropertiesDataController::isPDFFile(file))
        return {};
    // Qt's reader announces the TIFF layouts it narrows as what it makes of
    // them, and names palettes by their depth alone.
    const QString path = dataPathOf(file);
    // The float flag stays false on this route; colorFormatFor then takes a float label from the
    // rendered image's format, if that is a float one.
    if (const auto tiff = TSTiffSampleReader::sourceFormat(path))
        return {tiff->model, quint32(tiff->depth), false, tiff->hasAlpha};
    if (const auto header = headerFormatInfo(path))
        return *header;
    // imageFormat() does not decode the image. When the format is not known it gives
    // Format_Invalid, which becomes empty info.
    QImageReader reader(path);
    return pixelFormatInfo(reader.imageFormat());
}

// Uses the calls that do not follow symbolic links, to match the lstat in attributesFor. Names are
// read first, then a value for each name.
QMap<QString, QByteArray> readExtendedAttributes(const QByteArray &path)
{
    QMap<QString, QByteArray> attributes;
    // With no buffer the call returns the size needed. Zero means no attributes and a negative
    // result a failure; both give an empty map.
    const ssize_t listSize = llistxattr(path.constData(), nullptr, 0);
    if (listSize <= 0)
        return attributes;
    std::vector<char> names(static_cast<size_t>(listSize));
    const ssize_t length = llistxattr(path.constData(), names.data(), names.size());
    // The names lie one after another, each ended by a zero byte: "user.a" and "user.bc" take 7 +
    // 8 = 15 bytes, so start runs 0, 7, 15. If the second listing failed, length is negative and
    // the loop does not run.
    for (ssize_t start = 0; start < length;) {
        const char *name = names.data() + start;
        const size_t nameLength = strnlen(name, size_t(length - start));
        QByteArray value;
        const ssize_t valueSize = lgetxattr(path.constData(), name, nullptr, 0);
        // An attribute with an empty or unreadable value is still entered, with an empty array, so
        // its name is not lost.
        if (valueSize > 0) {
            value.resize(valueSize);
            const ssize_t read = lgetxattr(path.constData(), name, value.data(), value.size());
            // The value can change between the two calls. A shorter one is trimmed to what was
            // read, and a failed read, which returns -1, becomes empty.
            value.resize(std::max<ssize_t>(read, 0));
        }
        attributes.insert(QString::fromUtf8(name, qsizetype(nameLength)), value);
        start += ssize_t(nameLength) + 1;
    }
    return attributes;
}

// A missing value never equals anything, not even a missing one.
template <class T> bool presentAndEqual(const std::optional<T> &a, const std::optional<T> &b)
{
    return a && b && *a == *b;
}

// Positive when a is the later one: with a at 12:00:02.500 and b at 12:00:00 the result is 2.5. A
// missing date gives 0, the same as equal dates.
double secondsFromBToA(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a || !b)
        return 0;
    return double(b->msecsTo(*a)) / 1000.0;
}

} // namespace

std::optional<QString> TSLFilePropertiesDataController::nameFor(const TSFile *file)
{
    auto resource = resourceOf(file);
    if (!resource)
        return std::nullopt;
    // A file taken from a commit is named after the file it was taken from.
    if (const auto *git = dynamic_cast<const TSGitResource *>(resource.get()); git && git->parentResource())
        resource = git->parentResource();
    // The display name wins; the last part of the URL is used only when it is empty. With neither
    // there is no name, and equalName then reports a difference.
    const QString displayName = resource->displayName();
    if (!displayName.isEmpty())
        return displayName;
    const QString fileName = resource->dataURL().fileName();
    return fileName.isEmpty() ? std::nullopt : std::optional<QString>(fileName);
}

// Prefers the size held by the loaded item, where TSHashNotComputed marks a size that is not there
// yet, and otherwise asks the disk. The disk route gives -1 for a null file, a missing one or a
// directory.
qint64 TSLFilePropertiesDataController::fileSizeFor(TSFile *file)
{
    if (const auto rep = loadedRep<TSFileSystemItemRep>(file, TSDataTypeTSFileSystemItemRep);
        rep && rep->fileSize() != TSHashNotComputed)
        return qint64(rep->fileSize());
    const QFileInfo info(dataPathOf(file));
    if (!file || !info.exists() || info.isDir())
        return -1;
    return info.size();
}

std::optional<QString> TSLFilePropertiesDataController::typeFor(const TSFile *file)
{
    const auto resource = resourceOf(file);
    if (!resource)
        return std::nullopt;
    // It is enough here that the identifier is valid, whereas resourceType insists on a declared
    // type. The file's content is examined only when the identifier fails.
    const UTType byIdentifier = UTType::typeWithIdentifier(resource->UTI());
    if (byIdentifier.isValid())
        return byIdentifier.identifier();
    const UTType content = UTType::contentTypeOfFileAtPath(dataPathOf(file));
    return content.isValid() ? std::optional<QString>(content.identifier()) : std::nullopt;
}

std::optional<QString> TSLFilePropertiesDataController::typeDescriptionFor(const TSFile *file)
{
    const auto resource = resourceOf(file);
    if (!resource)
        return std::nullopt;
    // The test is on the text, not on the type, so an identifier without a description also falls
    // back to the file's content.
    QString description = UTType::typeWithIdentifier(resource->UTI()).localizedDescription();
    if (description.isEmpty())
        description = UTType::contentTypeOfFileAtPath(dataPathOf(file)).localizedDescription();
    return description.isEmpty() ? std::nullopt : std::optional<QString>(description);
}

std::optional<QDateTime> TSLFilePropertiesDataController::modificationDateFor(const TSFile *file)
{
    // QFileInfo follows symbolic links, so this is the date of the target, unlike the permissions
    // from attributesFor.
    const QFileInfo info(dataPathOf(file));
    if (!file || !info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

std::optional<QDateTime> TSLFilePropertiesDataController::creationDateFor(const TSFile *file)
{
    const QFileInfo info(dataPathOf(file));
    if (!file || !info.exists())
        return std::nullopt;
    // Not every file system records a birth time.
    const QDateTime date = info.birthTime();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

// Describes the item at the path itself: for a symbolic link that is the link, not its target.
// Empty when there is no local path or lstat fails.
std::optional<TSLFilePropertiesDataController::Attributes>
TSLFilePropertiesDataController::attributesFor(const TSFile *file)
{
    const QString path = dataPathOf(file);
    if (path.isEmpty())
        return std::nullopt;
    // The C calls need bytes in the local encoding, and the same bytes serve both lstat and the
    // attribute reader.
    const QByteArray encodedPath = QFileInfo(path).absoluteFilePath().toLocal8Bit();
    struct stat status
    {
    };
    if (lstat(encodedPath.constData(), &status) != 0)
        return std::nullopt;
    Attributes attributes;
    attributes.isDirectory = S_ISDIR(status.st_mode);
    // The mode also carries the file type; the mask drops it and keeps the nine permission bits
    // with setuid, setgid and sticky. An octal mode of 100644 becomes 0644.
    attributes.permissions = quint32(status.st_mode) & 07777;
    attributes.extendedAttributes = readExtendedAttributes(encodedPath);
    return attributes;
}

std::optional<QString> TSLFilePropertiesDataController::permissionStringFor(const TSFile *file)
{
    const auto attributes = attributesFor(file);
    if (!attributes)
        return std::nullopt;
    // Indexed by three permission bits, with read as 4, write as 2 and execute as 1, so the order
    // of the entries must not change.
    static constexpr std::array<const char *, 8> triplets = {"---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx"};
    QString text = attributes->isDirectory ? QStringLiteral("d") : QStringLiteral("-");
    // Takes owner, group and others in turn: 0755 yields 7, 5 and 5, hence "rwxr-xr-x".
    for (const int shift : {6, 3, 0})
        text += QLatin1String(triplets[(attributes->permissions >> shift) & 07]);
    // The last character marks extended attributes; the space keeps the text at 11 characters
    // either way.
    text += attributes->extendedAttributes.isEmpty() ? QLatin1Char(' ') : QLatin1Char('@');
    return text;
}

std::optional<QString> TSLFilePropertiesDataController::permissionNumberStringFor(const TSFile *file)
{
    const auto attributes = attributesFor(file);
    if (!attributes)
        return std::nullopt;
    // Octal, at least 4 digits, filled with zeros: 0644 gives "0644" and setuid with 755 gives
    // "4755". The special bits appear here but not in the letter form.
    return QStringLiteral("%1").arg(attributes->permissions & 07777, 4, 8, QLatin1Char('0'));
}

// An unreadable file and a file without attributes both give an empty map.
QMap<QString, QByteArray> TSLFilePropertiesDataController::extendedAttributesFor(const TSFile *file)
{
    const auto attributes = attributesFor(file);
    return attributes ? attributes->extendedAttributes : QMap<QString, QByteArray>();
}

QStringList TSLFilePropertiesDataController::extendedAttributeKeysSortedFor(const TSFile *file)
{
    // A map's keys come sorted by plain string comparison.
    return extendedAttributesFor(file).keys();
}

QString TSLFilePropertiesDataController::displayNameForExtendedAttribute(const QString &name)
{
    // Attributes that files brought from other systems keep in the user
    // namespace read as they did there.
    static const QString UserNamespace = QStringLiteral("user.");
    static const QString MetadataPrefix = QStringLiteral("com.apple.metadata:");
    static const QHash<QString, QString> displayNames = {
        {QStringLiteral("com.apple.quarantine"), QStringLiteral("Quarantine")},
        {QStringLiteral("com.apple.macl"), QStringLiteral("MACL")},
        {QStringLiteral("com.apple.provenance"), QStringLiteral("Provenance")},
        {QStringLiteral("com.apple.FinderInfo"), QStringLiteral("Finder Info")},
        {QStringLiteral("com.apple.ResourceFork"), QStringLiteral("Resource Fork")},
        {QStringLiteral("com.apple.rootless"), QStringLiteral("Rootless")},
        {QStringLiteral("com.apple.lastuseddate#PS"), QStringLiteral("Last Used Date")},
    };
    // The namespace is removed just for the lookups: "user.com.apple.quarantine" becomes
    // "Quarantine", while an unknown name such as "user.comment" is returned whole at the end.
    const QString bare = name.startsWith(UserNamespace) ? name.mid(UserNamespace.size()) : name;
    if (const auto known = displayNames.constFind(bare); known != displayNames.constEnd())
        return *known;
    if (bare.startsWith(MetadataPrefix))
        return QString(bare).remove(MetadataPrefix);
    return name;
}

// Keeps the order of the raw keys, so an index here matches the same index in
// extendedAttributeKeysSortedFor. The display names themselves may therefore look unsorted.
QStringList TSLFilePropertiesDataController::extendedAttributeKeyStringsSortedFor(const TSFile *file)
{
    QStringList names;
    for (const QString &name : extendedAttributeKeysSortedFor(file))
        names << displayNameForExtendedAttribute(name);
    return names;
}

// Without loaded text this is a default-constructed encoding, which equalEncoding compares like
// any other.
TSStringEncoding TSLFilePropertiesDataController::encodingFor(TSFile *file)
{
    const auto rep = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain);
    return rep ? rep->encoding() : TSStringEncoding();
}

// False also when no text is loaded, so it does not prove that the file lacks the mark.
bool TSLFilePropertiesDataController::hasUTF8BOMFor(TSFile *file)
{
    const auto rep = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain);
    return rep && rep->hasUTF8BOM();
}

std::optional<QString> TSLFilePropertiesDataController::lineEndingsStringFor(TSFile *file)
{
    const auto rep = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain);
    if (!rep)
        return std::nullopt;
    // The two replacements turn "\r\n" into "CRLF". An empty guess stays an empty string, which
    // still counts as a value; only missing text gives none.
    QString ending = rep->guessedLineEnding();
    ending.replace(QLatin1Char('\n'), QStringLiteral("LF"));
    ending.replace(QLatin1Char('\r'), QStringLiteral("CR"));
    return ending;
}

QSizeF TSLFilePropertiesDataController::sizeFor(TSFile *file)
{
    const QImage image = loadedImage(file);
    // Zero by zero is given explicitly because a default QSizeF is -1 by -1, whose area would be 1
    // in pixelSizeComparison.
    return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size());
}

std::optional<QColorSpace> TSLFilePropertiesDataController::colorSpaceFor(TSFile *file)
{
    const QImage image = loadedImage(file);
    if (image.isNull())
        return std::nullopt;
    // An image without a colour space gives an invalid QColorSpace, not an empty optional; the
    // empty one is kept for files with no loaded image.
    return image.colorSpace();
}

bool TSLFilePropertiesDataController::isPDFFile(TSFile *file)
{
    const UTType type = resourceType(file);
    return type.isValid() && type.conformsToIdentifier(UTType::PDFIdentifier);
}

bool TSLFilePropertiesDataController::isImageFile(TSFile *file)
{
    const UTType type = resourceType(file);
    return type.isValid() && type.conformsToIdentifier(UTType::ImageIdentifier);
}

// Returns the loaded image if there is one and otherwise decodes the file, with nothing kept for
// the next call, so repeated calls on an unloaded file decode it again. Null for a PDF, for a file
// that is not an image and after a failed read.
QImage TSLFilePropertiesDataController::copyRenderedImageForFile(TSFile *file)
{
    if (!file || isPDFFile(file))
        return {};
    if (QImage image = loadedImage(file); !image.isNull())
        return image;
    if (!isImageFile(file))
        return {};
    QImageReader reader(dataPathOf(file));
    // Applies the orientation stored in the file, so width and height may be swapped against the
    // stored pixels.
    reader.setAutoTransform(true);
    return reader.read();
}

// Measures the decoded image, whose depth can differ from the file's own; colorFormatFor therefore
// uses it only when the source depth is unknown. A PDF is never rendered here and counts as 8
// bits.
quint32 TSLFilePropertiesDataController::colorDepthFor(TSFile *file)
{
    if (const QImage rendered = copyRenderedImageForFile(file); !rendered.isNull())
        return pixelFormatInfo(rendered.format()).depth;
    return isPDFFile(file) ? 8 : 0;
}

// The sources are tried from the cheapest to a full decode. known may be null; when given, it
// separates a definite false from a false that means the question stayed open.
bool TSLFilePropertiesDataController::imageHasAlphaFor(TSFile *file, bool *known)
{
    const auto answer = [known](bool hasAlpha) {
        if (known)
            *known = true;
        return hasAlpha;
    };
    // Reset first, because the plain returns of false below leave it untouched.
    if (known)
        *known = false;
    if (const auto rep = loadedRep<TSCoreImageRep>(file, TSDataTypeCoreImage); rep && rep->sourceHasAlphaKnown())
        return answer(rep->sourceHasAlpha());
    if (isPDFFile(file))
        return answer(true);
    if (!isImageFile(file))
        return false;
    if (const PixelFormatInfo source = sourceImageInfoFor(file); !source.model.isEmpty())
        return answer(source.hasAlpha);
    if (const QImage rendered = copyRenderedImageForFile(file); !rendered.isNull())
        return answer(rendered.hasAlphaChannel());
    return false;
}

// Expects the exact model names used above, or "CMYK" and "Lab"; any other model, an empty one
// included, becomes "Color".
QString TSLFilePropertiesDataController::channelLabelForColorModelString(const QString &model, bool hasAlpha)
{
    if (model == GrayscaleModel)
        return hasAlpha ? QStringLiteral("Grayscale + Alpha") : QStringLiteral("Grayscale");
    if (model == RGBModel)
        return hasAlpha ? QStringLiteral("RGBA") : QStringLiteral("RGB");
    if (model == PaletteModel)
        return hasAlpha ? QStringLiteral("Palette + Alpha") : QStringLiteral("Palette");
    if (model == QLatin1String("CMYK"))
        return hasAlpha ? QStringLiteral("CMYK + Alpha") : QStringLiteral("CMYK");
    if (model == QLatin1String("Lab"))
        return hasAlpha ? QStringLiteral("Lab + Alpha") : QStringLiteral("Lab");
    return hasAlpha ? QStringLiteral("Color + Alpha") : QStringLiteral("Color");
}

// For "RGBA", a depth of 16 gives "RGBA Half (16-bit float)", 24 gives "RGBA 24-bit float" and the
// unknown depth 0 just "RGBA Float".
QString TSLFilePropertiesDataController::floatFormatLabelForChannelLabel(const QString &label, quint32 depth)
{
    switch (depth) {
    case 0:
        return QStringLiteral("%1 Float").arg(label);
    case 16:
        return QStringLiteral("%1 Half (16-bit float)").arg(label);
    case 32:
        return QStringLiteral("%1 Float (32-bit float)").arg(label);
    default:
        return QStringLiteral("%1 %2-bit float").arg(label).arg(depth);
    }
}

// A file that cannot be rendered yields a null image, whose info is not float, so it gets no
// suffix, just like an integer format.
std::optional<QString> TSLFilePropertiesDataController::renderedFloatFormatSuffixFor(TSFile *file)
{
    const PixelFormatInfo rendered = pixelFormatInfo(copyRenderedImageForFile(file).format());
    if (!rendered.isFloat)
        return std::nullopt;
    if (rendered.depth == 16)
        return QStringLiteral("Half (16-bit float)");
    if (rendered.depth == 32)
        return QStringLiteral("Float (32-bit float)");
    return QStringLiteral("%1-bit float").arg(rendered.depth);
}

// Builds the label in layers: a model from the source or else from the loaded image, then a depth,
// then a special form for Radiance or float. A 4-bit palette PNG with transparency gives "Palette
// + Alpha 4-bit". A 16-bit gray source whose loaded image is integer RGB gives "Grayscale 16-bit
// (rendered as RGB)" when the note is wanted.
QString TSLFilePropertiesDataController::colorFormatFor(TSFile *file, bool includeRenderedNote)
{
    const bool hasAlpha = imageHasAlphaFor(file, nullptr);
    const PixelFormatInfo source = sourceImageInfoFor(file);
    // Colour spaces here are all RGB: the loaded image's pixel format tells grey from colour.
    const QString loadedModel = pixelFormatInfo(loadedImage(file).format()).model;
    QString label = QStringLiteral("Color");
    if (!source.model.isEmpty())
        label = channelLabelForColorModelString(source.model, hasAlpha);
    else if (!loadedModel.isEmpty())
        label = channelLabelForColorModelString(loadedModel, hasAlpha);

    // The depth of the source file wins, so an image widened or narrowed by decoding is still
    // labelled with what the file holds.
    const quint32 depth = source.depth != 0 ? source.depth : colorDepthFor(file);
    const QString base = depth != 0 ? QStringLiteral("%1 %2-bit").arg(label).arg(depth) : label;

    QString format = base;
    // The order of the branches decides: Radiance replaces the label whatever the depth, a float
    // source comes next, and the rendered image is asked last because that can mean decoding the
    // file.
    const auto resource = resourceOf(file);
    if (resource && resource->UTI() == RadianceUTI)
        format = QStringLiteral("RGBE (HDR)");
    else if (source.isFloat)
        format = floatFormatLabelForChannelLabel(label, depth);
    else if (const auto suffix = renderedFloatFormatSuffixFor(file))
        format = QStringLiteral("%1 %2").arg(label, *suffix);

    // A palette's colours are RGB: only channels of another model are converted to show.
    if (includeRenderedNote && !source.model.isEmpty() && source.model != RGBModel && source.model != PaletteModel
        && loadedModel == RGBModel)
        format += QStringLiteral(" (rendered as RGB)");
    return format;
}

// When bothFiles() is false, this and the comparisons below give their neutral answer, true or 0,
// so that no difference is reported.
bool TSLFilePropertiesDataController::equalName() const
{
    if (!bothFiles())
        return true;
    return presentAndEqual(nameFor(fileA().get()), nameFor(fileB().get()));
}

// Gives 1 when A is larger, -1 when B is. An unknown size is -1 and so ranks below an empty file.
int TSLFilePropertiesDataController::fileSizeComparison() const
{
    if (!bothFiles())
        return 0;
    const qint64 a = fileSizeFor(fileA().get());
    const qint64 b = fileSizeFor(fileB().get());
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Two files whose type cannot be found count as different, since a missing value equals nothing;
// fileDifference then reports a major difference.
bool TSLFilePropertiesDataController::equalType() const
{
    if (!bothFiles())
        return true;
    return presentAndEqual(typeFor(fileA().get()), typeFor(fileB().get()));
}

// Positive when A was modified after B, in seconds.
double TSLFilePropertiesDataController::modifiedDifference() const
{
    if (!bothFiles())
        return 0;
    return secondsFromBToA(modificationDateFor(fileA().get()), modificationDateFor(fileB().get()));
}

double TSLFilePropertiesDataController::createdDifference() const
{
    if (!bothFiles())
        return 0;
    return secondsFromBToA(creationDateFor(fileA().get()), creationDateFor(fileB().get()));
}

// Compares the displayed strings, so the directory letter and the mark for extended attributes
// count along with the nine permission bits.
bool TSLFilePropertiesDataController::equalPermissions() const
{
    if (!bothFiles())
        return true;
    return presentAndEqual(permissionStringFor(fileA().get()), permissionStringFor(fileB().get()));
}

// Looks at the attribute names only; the same names with different values are equal here.
bool TSLFilePropertiesDataController::equalExtendedAttributes() const
{
    if (!bothFiles())
        return true;
    return extendedAttributeKeysSortedFor(fileA().get()) == extendedAttributeKeysSortedFor(fileB().get());
}

// Two files without loaded text both give the default encoding and are compared on that.
bool TSLFilePropertiesDataController::equalEncoding() const
{
    if (!bothFiles())
        return true;
    return encodingFor(fileA().get()) == encodingFor(fileB().get());
}

bool TSLFilePropertiesDataController::equalBOM() const
{
    if (!bothFiles())
        return true;
    return hasUTF8BOMFor(fileA().get()) == hasUTF8BOMFor(fileB().get());
}

// Unlike the encoding, a missing line ending on either side makes the answer false, even when both
// are missing.
bool TSLFilePropertiesDataController::equalLineEndings() const
{
    if (!bothFiles())
        return true;
    return presentAndEqual(lineEndingsStringFor(fileA().get()), lineEndingsStringFor(fileB().get()));
}

// Compares areas, not shapes: 200 by 100 and 100 by 200 both come to 20000 and give 0. A file
// without a loaded image has area 0.
int TSLFilePropertiesDataController::pixelSizeComparison() const
{
    if (!bothFiles())
        return 0;
    const QSizeF a = sizeFor(fileA().get());
    const QSizeF b = sizeFor(fileB().get());
    const auto areaA = qint64(a.width() * a.height());
    const auto areaB = qint64(b.width() * b.height());
    return areaA > areaB ? 1 : (areaA < areaB ? -1 : 0);
}

// For 1920 by 1080 against 1280 by 720, both products are 1382400, so the ratios match exactly
// without a division or a tolerance.
bool TSLFilePropertiesDataController::equalAspectRatio() const
{
    if (!bothFiles())
        return true;
    const QSizeF a = sizeFor(fileA().get());
    const QSizeF b = sizeFor(fileB().get());
    // Cross-multiplied, so that two empty sizes compare equal instead of as two undefined ratios.
    return a.width() * b.height() == b.width() * a.height();
}

bool TSLFilePropertiesDataController::equalColorSpace() const
{
    if (!bothFiles())
        return true;
    const auto a = colorSpaceFor(fileA().get());
    const auto b = colorSpaceFor(fileB().get());
    // Two files without a loaded image are equal; one with and one without are not.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool TSLFilePropertiesDataController::equalColorDepth() const
{
    if (!bothFiles())
        return true;
    // Compares whole labels, so model, alpha, depth and float form all count. The rendering note
    // is left out because it tells how the image is shown, not what the file holds.
    return colorFormatFor(fileA().get(), false) == colorFormatFor(fileB().get(), false);
}

// Size, type and pixel area decide a major difference and are tested first, which spares the
// colour format, and the decoding it may need, when they already differ. Permissions, extended
// attributes, encoding, byte order mark, line endings and aspect ratio are not consulted.
TSLFilePropertiesDataController::FileDifference TSLFilePropertiesDataController::fileDifference() const
{
    if (fileSizeComparison() != 0 || !equalType() || pixelSizeComparison() != 0)
        return MajorDifference;
    // Signed on purpose: a B side saved later is the usual case and does not count.
    if (equalName() && modifiedDifference() < 1 && createdDifference() < 1 && equalColorSpace() && equalColorDepth())
        return NoDifference;
    // Reached, for example, when A was modified 3 seconds after B: the difference is 3, not below
    // 1. With B the later one it is -3 and passes the test.
    return MinorDifference;
}

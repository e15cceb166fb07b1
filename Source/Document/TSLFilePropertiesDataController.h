#pragma once

#include "TSStringEncoding.h"

#include <QByteArray>
#include <QColorSpace>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TSFile;
class TSResource;

// The properties of the two compared files, read for the file-properties
// popover: names, sizes, types, dates, permissions and extended attributes
// from the file system, encoding and line endings of a loaded text, pixel
// size and colour format of a loaded image, each pair compared, and the
// overall verdict. Reads only data already loaded into the files and never
// starts loading; nothing is cached. Holds the files weakly. Owned by the
// file-properties view controller; main thread only.
class TSLFilePropertiesDataController
{
public:
    // The overall verdict.
    enum FileDifference : int { NoDifference = 0, MinorDifference = 1, MajorDifference = 2 };

    // What the file system tells of the item at the data URL's path (the
    // item itself, a symbolic link not followed).
    struct Attributes
    {
        bool isDirectory = false;
        // The POSIX permission bits with set-user-ID, set-group-ID and sticky.
        quint32 permissions = 0;
        // Extended attribute names to values; empty when the item has none.
        QMap<QString, QByteArray> extendedAttributes;
    };

    std::shared_ptr<TSFile> fileA() const { return m_fileA.lock(); }
    std::shared_ptr<TSFile> fileB() const { return m_fileB.lock(); }
    void setFileA(const std::shared_ptr<TSFile> &file) { m_fileA = file; }
    void setFileB(const std::shared_ptr<TSFile> &file) { m_fileB = file; }

    // Values of one file; an absent file gives nothing (or the named value).
    static std::optional<QString> nameFor(const TSFile *file);
    // -1 when unknown.
    static qint64 fileSizeFor(TSFile *file);
    // The type identifier.
    static std::optional<QString> typeFor(const TSFile *file);
    static std::optional<QString> typeDescriptionFor(const TSFile *file);
    static std::optional<QDateTime> modificationDateFor(const TSFile *file);
    static std::optional<QDateTime> creationDateFor(const TSFile *file);
    static std::optional<Attributes> attributesFor(const TSFile *file);
    // "drwxr-xr-x@": type, three triplets, "@" with extended attributes or a blank.
    static std::optional<QString> permissionStringFor(const TSFile *file);
    // The permissions as four octal digits ("0644").
    static std::optional<QString> permissionNumberStringFor(const TSFile *file);
    static QMap<QString, QByteArray> extendedAttributesFor(const TSFile *file);
    // The names, sorted by plain string comparison.
    static QStringList extendedAttributeKeysSortedFor(const TSFile *file);
    // Their display names in the same order.
    static QStringList extendedAttributeKeyStringsSortedFor(const TSFile *file);
    // A known attribute's name ("user.com.apple.quarantine" reads
    // "Quarantine"), the metadata prefix dropped, else the name itself.
    static QString displayNameForExtendedAttribute(const QString &name);
    // The invalid encoding without a loaded text.
    static TSStringEncoding encodingFor(TSFile *file);
    static bool hasUTF8BOMFor(TSFile *file);
    // "LF", "CR" or "CRLF".
    static std::optional<QString> lineEndingsStringFor(TSFile *file);
    // The loaded image's pixel size; empty without one.
    static QSizeF sizeFor(TSFile *file);
    // The loaded image's colour space; nothing without a loaded image.
    static std::optional<QColorSpace> colorSpaceFor(TSFile *file);
    // Bits per component; 0 when unknown.
    static quint32 colorDepthFor(TSFile *file);
    // "RGBA 8-bit", "Grayscale 16-bit", "RGB Half (16-bit float)", …
    static QString colorFormatFor(TSFile *file) { return colorFormatFor(file, true); }
    static QString colorFormatFor(TSFile *file, bool includeRenderedNote);

    static bool isPDFFile(TSFile *file);
    static bool isImageFile(TSFile *file);
    // The loaded image, else (for an image file that is no PDF) the file's first image; null otherwise.
    static QImage copyRenderedImageForFile(TSFile *file);
    static bool imageHasAlphaFor(TSFile *file, bool *known);
    static QString channelLabelForColorModelString(const QString &model, bool hasAlpha);
    static QString floatFormatLabelForChannelLabel(const QString &label, quint32 depth);
    static std::optional<QString> renderedFloatFormatSuffixFor(TSFile *file);

    // Comparisons of the pair: with a file absent, every "equal" is true and
    // every difference 0. A missing name, type, permission string or line
    // ending never equals anything.
    bool equalName() const;
    // 1 when A is larger, -1 when smaller, 0 when equal.
    int fileSizeComparison() const;
    bool equalType() const;
    // A's date minus B's in seconds; 0 when a date is missing.
    double modifiedDifference() const;
    double createdDifference() const;
    bool equalPermissions() const;
    bool equalExtendedAttributes() const;
    bool equalEncoding() const;
    bool equalBOM() const;
    bool equalLineEndings() const;
    // By area, each cut to a whole number.
    int pixelSizeComparison() const;
    bool equalAspectRatio() const;
    // Colour spaces compare by value.
    bool equalColorSpace() const;
    bool equalColorDepth() const;
    FileDifference fileDifference() const;

private:
    bool bothFiles() const { return fileA() && fileB(); }

    std::weak_ptr<TSFile> m_fileA;
    std::weak_ptr<TSFile> m_fileB;
};

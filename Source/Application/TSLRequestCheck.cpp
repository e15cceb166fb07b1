/*
 * Examines the parts of a request and answers either nothing, when the part passes, or an error
 * with a detail text for the caller. Each check stops at its first problem. The file checks build
 * on one another: checkFiles() and the check of a picture file both begin with checkReadable(), so
 * that missing paths and special files are refused before anything else is asked of them. No state
 * is kept between calls.
 */
#include "TSLRequestCheck.h"

#include "TSLPasteboardContent.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace TSLRequestCheck {

static ComparisonIntentError failure(ComparisonIntentError::Case error, const QString &detail)
{
    return ComparisonIntentError{error, detail};
}

static QString itemDetail(qsizetype index, const QString &type, const char *expected)
{
    // The index counts from zero and the message from one, so index 0 reads as item 1. The type
    // and the expected kind go in by one arg() call, so a "%3" inside a type name sent by the
    // caller is not taken for a place to fill.
    return QStringLiteral("item %1: the value of \"%2\" must be %3").arg(index + 1).arg(type, QLatin1String(expected));
}

static bool isPlainTextType(const QString &type)
{
    // Takes the bare type or one with parameters, such as "text/plain;charset=utf-8"; the
    // semicolon keeps out longer names such as "text/plainer".
    return type == QLatin1String("text/plain") || type.startsWith(QLatin1String("text/plain;"));
}

static bool isImageType(const QString &type)
{
    return type.startsWith(QLatin1String("image/"));
}

Failure checkItemCount(qsizetype count)
{
    // The limit itself is allowed: 1000 items pass and 1001 are refused.
    if (count <= MaximumItemCount)
        return std::nullopt;
    return failure(ComparisonIntentError::inputTooLarge,
                   QStringLiteral("%1 items; at most %2 are taken at once").arg(count).arg(MaximumItemCount));
}

Failure checkItemTypes(const QList<QVariantMap> &items)
{
    for (qsizetype index = 0; index < items.size(); ++index) {
        for (auto value = items[index].cbegin(); value != items[index].cend(); ++value) {
            const QString &type = value.key();
            const int valueType = value->typeId();
            const bool isString = valueType == QMetaType::QString;
            // Entries of other types are passed over, whatever their value is.
            if ((type == TSLPasteboardContent::URIListType || isPlainTextType(type)) && !isString)
                return failure(ComparisonIntentError::invalidInput, itemDetail(index, type, "a string"));
            if (isImageType(type) && !isString && valueType != QMetaType::QByteArray)
                return failure(ComparisonIntentError::invalidInput, itemDetail(index, type, "bytes or a file URL"));
        }
    }
    return std::nullopt;
}

Failure checkReadable(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // A URL that is not local gives an empty path, so it is named in the error by its whole
        // text instead. A symbolic link whose target is gone counts as missing, since exists()
        // follows links.
        if (!url.isLocalFile() || path.isEmpty() || !info.exists())
            return failure(ComparisonIntentError::fileNotFound, url.isLocalFile() ? path : url.toString());
        // Opening a pipe waits for a writer and a device never ends: only the
        // file's type is looked at, never its content.
        if (!info.isFile() && !info.isDir())
            return failure(
                ComparisonIntentError::fileNotReadable,
                QStringLiteral("%1 is not a regular file (a pipe, socket or device is never read)").arg(path));
        // A folder needs the execute permission too: without it its names may be listed, but the
        // files in it cannot be reached.
        if (!info.isReadable() || (info.isDir() && !info.isExecutable()))
            return failure(ComparisonIntentError::fileNotReadable, path);
    }
    return std::nullopt;
}

Failure checkFiles(const QList<QUrl> &urls)
{
    // Must come first: isDir() is also false for a missing path, which would then pass for a file
    // below.
    if (Failure unusable = checkReadable(urls))
        return unusable;
    const auto isFolder = [](const QUrl &url) { return QFileInfo(url.toLocalFile()).isDir(); };
    const auto folder = std::find_if(urls.cbegin(), urls.cend(), isFolder);
    // Files alone, folders alone and an empty list pass. A file beside a folder is refused, and
    // the error names the first folder in the list.
    if (folder != urls.cend() && !std::all_of(urls.cbegin(), urls.cend(), isFolder))
        return failure(ComparisonIntentError::folderNotAllowed, folder->toLocalFile());
    return std::nullopt;
}

static QString mebibytes(qsizetype units)
{
    // Counts one unit as one byte, so 34603008 units read as "33.0". A text just over the limit is
    // rounded to "32.0", the same figure as the limit.
    return QString::number(double(units) / (1024 * 1024), 'f', 1);
}

Failure checkTexts(const QStringList &texts)
{
    for (const QString &text : texts) {
        // The limit holds for each text by itself, not for their sum.
        if (text.size() > MaximumTextLength)
            return failure(ComparisonIntentError::inputTooLarge,
                           QStringLiteral("a text of %1 MiB; at most %2 MiB can be compared")
                               .arg(mebibytes(text.size()), mebibytes(MaximumTextLength)));
    }
    return std::nullopt;
}

static Failure checkImageFile(const QString &urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isLocalFile())
        return failure(ComparisonIntentError::invalidInput,
                       QStringLiteral("a picture must be given by a file URL, not \"%1\"").arg(urlText));
    const QString path = url.toLocalFile();
    // Has to run before the reader is made, because QImageReader opens the file and could wait on
    // a pipe.
    if (Failure unusable = checkReadable({url}))
        return unusable;
    if (QFileInfo(path).isDir())
        return failure(ComparisonIntentError::folderNotAllowed, path);
    QImageReader reader(path);
    // Makes the reader ignore the file's suffix, so a picture under a wrong suffix is still
    // recognised.
    reader.setDecideFormatFromContent(true);
    // A quick test of format and header without decoding the picture, so a file damaged further on
    // can pass here and fail when it is loaded.
    if (!reader.canRead())
        return failure(ComparisonIntentError::notAnImage, path);
    return std::nullopt;
}

// Takes its own copy of the byte array because QBuffer needs a pointer to one that is not const;
// the index serves only the message.
static Failure checkImageBytes(QByteArray bytes, qsizetype index)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return failure(ComparisonIntentError::notAnImage, QStringLiteral("the bytes of item %1").arg(index + 1));
    return std::nullopt;
}

Failure checkImageItems(const QList<QVariantMap> &items)
{
    for (qsizetype index = 0; index < items.size(); ++index) {
        for (auto value = items[index].cbegin(); value != items[index].cend(); ++value) {
            if (!isImageType(value.key()))
                continue;
            // Whatever is not a byte array is read as the text of a file URL. A value of another
            // type, such as the number 5, becomes "5" and is refused as no file URL.
            const Failure unusable = value->typeId() == QMetaType::QByteArray
                ? checkImageBytes(value->toByteArray(), index)
                : checkImageFile(value->toString());
            if (unusable)
                return unusable;
        }
    }
    return std::nullopt;
}

} // namespace TSLRequestCheck

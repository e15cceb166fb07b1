/*
 * Supplies one side of a folder row from a file-system item. The constructor copies the kind, date
 * and size and keeps a shared reference to the item, from which the URL, name and relative path
 * are read until a setter stores a replacement. The content class is worked out from the current
 * URL on first request and then kept.
 */
#include "TSFileSystemItemDisplayRep.h"

#include "TSAbstractOperation.h"
#include "TSContentSniffer.h"
#include "TSFileSystemItemRep.h"
#include "TSURLDisplayNameAdditions.h"
#include "VLStringAdditions.h"

#include <algorithm>

QString NSStringFromTSFileSystemItemDiffType(TSFileSystemItemDiffType type)
{
    switch (type) {
    case TSFileSystemItemDiffTypeEqual:
        return QStringLiteral("Equal");
    case TSFileSystemItemDiffTypeDifferent:
        return QStringLiteral("Different");
    case TSFileSystemItemDiffTypeInsert:
        return QStringLiteral("Insert");
    case TSFileSystemItemDiffTypeDelete:
        return QStringLiteral("Delete");
    case TSFileSystemItemDiffTypeUnknown:
        return QStringLiteral("Unknown");
    default:
        return QStringLiteral("Uninitialized");
    }
}

int TSSortAppURLsByName(const QUrl &a, const QUrl &b)
{
    return finderCompare(grnl_displayNameForLastPathComponent(a), grnl_displayNameForLastPathComponent(b));
}

// The item must already be owned by a std::shared_ptr; otherwise shared_from_this() throws
// std::bad_weak_ptr.
TSFileSystemItemDisplayRep::TSFileSystemItemDisplayRep(const TSFileSystemItemRep &item)
    : m_item(item.shared_from_this())
    , m_directory(item.isDirectory())
    , m_link(item.isAlias() || item.isSymbolicLink())
    , m_contentModificationDate(item.contentModificationDate())
    , m_fileSize(item.fileSize())
{
}

bool TSFileSystemItemDisplayRep::isUnreadable() const
{
    // The link state is this object's own copy, so setLink() changes the answer; the other two are
    // asked of the item each time.
    return !m_link && !m_item->isSpecialEntry() && !m_item->isReadable();
}

quint32 TSFileSystemItemDisplayRep::specialEntryType() const
{
    return m_item->specialEntryType();
}

QList<QUrl> TSFileSystemItemDisplayRep::ts_sortAndDeduplicateURLArray(const QList<QUrl> &urls)
{
    QList<QUrl> unique;
    for (const QUrl &url : urls) {
        if (!unique.contains(url))
            unique.append(url);
    }
    // Different URLs with equal display names keep the order they came in, which a plain sort
    // would not promise.
    std::stable_sort(unique.begin(), unique.end(),
                     [](const QUrl &a, const QUrl &b) { return TSSortAppURLsByName(a, b) < 0; });
    return unique;
}

TSFileSystemItemDisplayRep::Replacements &TSFileSystemItemDisplayRep::replacements()
{
    // Made by the first setter, so a row with nothing replaced carries only a null pointer.
    if (!m_replacements)
        m_replacements = std::make_unique<Replacements>();
    return *m_replacements;
}

QUrl TSFileSystemItemDisplayRep::url() const
{
    // A replacement counts once it was set, even to an empty URL; the name and relative path work
    // the same way.
    return m_replacements && m_replacements->url ? *m_replacements->url : m_item->url();
}

void TSFileSystemItemDisplayRep::setUrl(const QUrl &url)
{
    replacements().url = url;
}

QString TSFileSystemItemDisplayRep::fileName() const
{
    return m_replacements && m_replacements->fileName ? *m_replacements->fileName : m_item->fileName();
}

void TSFileSystemItemDisplayRep::setFileName(const QString &fileName)
{
    replacements().fileName = fileName;
}

QString TSFileSystemItemDisplayRep::relativePath() const
{
    return m_replacements && m_replacements->relativePath ? *m_replacements->relativePath : m_item->relativePath();
}

void TSFileSystemItemDisplayRep::setRelativePath(const QString &relativePath)
{
    replacements().relativePath = relativePath;
}

quint64 TSFileSystemItemDisplayRep::contentType()
{
    // A URL set before the first request decides which file is classified, while one set later
    // leaves the kept class as it is. Setting the class to 0 makes the next request classify
    // again.
    if (m_contentType == 0)
        m_contentType = TSContentSniffer::sharedClassificationForFilePath(url().toLocalFile());
    return m_contentType;
}

static QString displayDateDescription(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("(null)");
    // The offset is fixed text, so the date must be converted first: 14:30 at two hours ahead of
    // UTC prints as 12:30:00 +0000.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

QString TSFileSystemItemDisplayRep::description() const
{
    return QStringLiteral("<%1 : 0x%2>\n{\nFileName: %3\nContentModificationDate: %4\nType: %5\nFileSize: %6\n}")
        .arg(TSClassName(typeid(*this)))
        .arg(quintptr(this), 0, 16)
        .arg(fileName(), displayDateDescription(m_contentModificationDate),
             NSStringFromTSFileSystemItemDiffType(m_type))
        .arg(m_fileSize);
}

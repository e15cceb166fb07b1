#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <limits>
#include <memory>
#include <optional>

class TSFileSystemItemRep;

// The comparison state of one side of a folder row.
using TSFileSystemItemDiffType = qint64;
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeUninitialized = 0;
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeEqual = 1;
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeDifferent = 2;
// The item exists only on side B.
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeInsert = 3;
// The item exists only on side A.
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeDelete = 4;
// Not set yet: the largest signed 64-bit value.
inline constexpr TSFileSystemItemDiffType TSFileSystemItemDiffTypeUnknown = std::numeric_limits<qint64>::max();

// "Equal", "Different", "Insert", "Delete", "Unknown"; "Uninitialized" for 0 and any other value.
QString NSStringFromTSFileSystemItemDiffType(TSFileSystemItemDiffType type);

// Orders two URLs by their display names in file-browser order (negative,
// 0 or positive).
int TSSortAppURLsByName(const QUrl &a, const QUrl &b);

// What a row of the folder comparison shows for one side: a snapshot of an
// item's name, path, date, size and kind, the row's comparison state on this
// side, how the item differs from the other side's (set by the folder rows),
// and, on first request, the class of its content. Later changes of the item
// do not reach it. Held through std::shared_ptr; the sibling link is weak.
// Built on one thread and handed on whole; nothing is locked.
class TSFileSystemItemDisplayRep
{
public:
    explicit TSFileSystemItemDisplayRep(const TSFileSystemItemRep &item);

    // Duplicate URLs dropped, the rest ordered by TSSortAppURLsByName.
    static QList<QUrl> ts_sortAndDeduplicateURLArray(const QList<QUrl> &urls);

    // The content class of TSContentSniffer (1 folder .. 6 no answer). The
    // file is classified on the calling thread the first time it is asked;
    // 0, which the sniffer never answers, means "not classified yet".
    quint64 contentType();
    void setContentType(quint64 contentType) { m_contentType = contentType; }

    // The item's URL, name and relative path unless set otherwise. An item's
    // place never changes, so they are read from it when asked rather than
    // copied into every row.
    QUrl url() const;
    void setUrl(const QUrl &url);
    QString fileName() const;
    void setFileName(const QString &fileName);
    QString relativePath() const;
    void setRelativePath(const QString &relativePath);
    bool isDirectory() const { return m_directory; }
    void setDirectory(bool directory) { m_directory = directory; }
    // A symbolic link (or an alias, which Linux does not have).
    bool isLink() const { return m_link; }
    void setLink(bool link) { m_link = link; }
    // The item could not be read (a link counts by what it says, and a
    // special entry by what it is, which can always be known): compared by
    // its kind and size alone, never equal.
    bool isUnreadable() const;
    // A named pipe's, socket's or device's file type (S_IFIFO, S_IFSOCK,
    // S_IFCHR or S_IFBLK); 0 for anything else.
    quint32 specialEntryType() const;
    const QDateTime &contentModificationDate() const { return m_contentModificationDate; }
    void setContentModificationDate(const QDateTime &date) { m_contentModificationDate = date; }
    // All bits set when the item's size was not computed.
    quint64 fileSize() const { return m_fileSize; }

    std::shared_ptr<TSFileSystemItemDisplayRep> sibling() const { return m_sibling.lock(); }
    void setSibling(const std::shared_ptr<TSFileSystemItemDisplayRep> &sibling) { m_sibling = sibling; }
    TSFileSystemItemDiffType type() const { return m_type; }
    void setType(TSFileSystemItemDiffType type) { m_type = type; }
    // This side's item was modified later than the sibling's.
    bool isNewer() const { return m_newer; }
    void setNewer(bool newer) { m_newer = newer; }
    // This side's item is larger than the sibling's, which is not empty.
    bool isBigger() const { return m_bigger; }
    void setBigger(bool bigger) { m_bigger = bigger; }
    // TSFileSystemItemDifference flags of this side's item against the sibling's.
    quint8 flags() const { return m_flags; }
    void setFlags(quint8 flags) { m_flags = flags; }

    QString description() const;

private:
    struct Replacements;
    Replacements &replacements();

    quint64 m_contentType = 0;
    std::shared_ptr<const TSFileSystemItemRep> m_item;
    // What was set in place of the item's values.
    struct Replacements
    {
        std::optional<QUrl> url;
        std::optional<QString> fileName;
        std::optional<QString> relativePath;
    };
    std::unique_ptr<Replacements> m_replacements;
    bool m_directory = false;
    bool m_link = false;
    QDateTime m_contentModificationDate;
    quint64 m_fileSize = 0;
    std::weak_ptr<TSFileSystemItemDisplayRep> m_sibling;
    TSFileSystemItemDiffType m_type = TSFileSystemItemDiffTypeUnknown;
    bool m_newer = false;
    bool m_bigger = false;
    quint8 m_flags = 0;
};

/*
 * Creates the rows of the confirmation sheet and works out their sizes and file counts. Rows are
 * built from the bottom up: files first, then folders, and last the header, which sums its rows,
 * words its title and passes its operation down. Sums are cached on first use, so a row's children
 * must be complete before its size or count is asked for.
 */
#include "TSLFolderConfirmationItem.h"

#include <QObject>

std::shared_ptr<TSLFolderConfirmationItem> TSLFolderConfirmationItem::headerWithOperation(quint64 operation,
                                                                                          const Items &children)
{
    auto header = std::make_shared<TSLFolderConfirmationItem>();
    header->m_itemType = HeaderType;
    header->m_operation = operation;
    header->m_children = children;
    // The count needs at least one child; without any, the unset marker would end up in the title.
    const quint64 count = header->itemCount();
    switch (operation) {
    case 1:
    case 2:
        header->m_name = QObject::tr("%1 will be cloned").arg(stringForKind(QObject::tr("Folder"), count));
        break;
    case 7:
    case 8:
        header->m_name = QObject::tr("%1 will be deleted as a result").arg(stringForKind(QObject::tr("Item"), count));
        break;
    default:
        header->m_name = QObject::tr("%1 will be copied").arg(stringForKind(QObject::tr("Item"), count));
        break;
    }
    setOperationForChildren(operation, children);
    return header;
}

std::shared_ptr<TSLFolderConfirmationItem> TSLFolderConfirmationItem::folderWithName(const QString &name,
                                                                                     const Items &children)
{
    auto folder = std::make_shared<TSLFolderConfirmationItem>();
    folder->m_itemType = FolderType;
    folder->m_name = name;
    folder->m_typeIdentifier = QStringLiteral("public.folder");
    folder->m_children = children;
    return folder;
}

std::shared_ptr<TSLFolderConfirmationItem>
TSLFolderConfirmationItem::fileWithName(const QString &name, const QString &typeIdentifier, const QUrl &url,
                                        qint64 size, quint64 ignoredInSource, quint64 ignoredInDestination,
                                        bool deletesDestination)
{
    auto file = std::make_shared<TSLFolderConfirmationItem>();
    file->m_itemType = FileType;
    file->m_name = name;
    file->m_typeIdentifier = typeIdentifier;
    file->m_url = url;
    file->m_size = size;
    // A file counts as one item, which is where the recursion of itemCount ends.
    file->m_itemCount = 1;
    file->m_ignoredInSource = ignoredInSource;
    file->m_ignoredInDestination = ignoredInDestination;
    file->m_deletesDestination = deletesDestination;
    return file;
}

QString TSLFolderConfirmationItem::stringForKind(const QString &kind, quint64 count)
{
    // Any count but 1 takes the plural, so 0 gives "0 Items".
    return count == 1 ? QStringLiteral("1 %1").arg(kind) : QStringLiteral("%1 %2s").arg(count).arg(kind);
}

qint64 TSLFolderConfirmationItem::size()
{
    // A negative size means not yet known. Children of 10, -1 and 5 give 15, while a row without
    // children keeps its own value, even -1.
    if (m_size < 0 && !m_children.isEmpty()) {
        m_size = 0;
        for (const auto &child : std::as_const(m_children))
            m_size += std::max<qint64>(child->size(), 0);
    }
    return m_size;
}

quint64 TSLFolderConfirmationItem::itemCount()
{
    // The largest quint64 marks a count not yet made. Folders add only the files below them, not
    // themselves; one without children would return the marker and spoil its parent's sum.
    if (m_itemCount == ~quint64(0) && !m_children.isEmpty()) {
        m_itemCount = 0;
        for (const auto &child : std::as_const(m_children))
            m_itemCount += child->itemCount();
    }
    return m_itemCount;
}

void TSLFolderConfirmationItem::setOperationForChildren(quint64 operation, const Items &children)
{
    // Rows below a header show the direction: a copy and a clone towards the same side look alike.
    const quint64 direction = operation == 3 ? 1 : operation == 4 ? 2 : operation;
    // The rows are shared, so this changes the same objects the folders hold. Until a header is
    // built above them their operation is 0.
    for (const auto &child : children) {
        child->m_operation = direction;
        if (!child->m_children.isEmpty())
            setOperationForChildren(operation, child->m_children);
    }
}

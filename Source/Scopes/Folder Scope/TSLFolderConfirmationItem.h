#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// One row of the copy confirmation sheet: a group header, a folder or a file,
// with its size and the number of files below it summed once. Header and
// folder rows hand their operation down to the rows below them; file and
// folder rows carry the direction (1 towards B, 2 towards A) or the deletion
// (7 on A, 8 on B). Main thread only.
class TSLFolderConfirmationItem
{
public:
    using Items = QList<std::shared_ptr<TSLFolderConfirmationItem>>;
    enum ItemType : quint64 { HeaderType = 1, FolderType = 2, FileType = 3 };

    static std::shared_ptr<TSLFolderConfirmationItem> headerWithOperation(quint64 operation, const Items &children);
    static std::shared_ptr<TSLFolderConfirmationItem> folderWithName(const QString &name, const Items &children);
    static std::shared_ptr<TSLFolderConfirmationItem>
    fileWithName(const QString &name, const QString &typeIdentifier, const QUrl &url, qint64 size,
                 quint64 ignoredInSource, quint64 ignoredInDestination, bool deletesDestination);
    // "1 Item", "3 Items".
    static QString stringForKind(const QString &kind, quint64 count);

    quint64 itemType() const { return m_itemType; }
    quint64 operation() const { return m_operation; }
    const QString &name() const { return m_name; }
    const QString &typeIdentifier() const { return m_typeIdentifier; }
    const QUrl &url() const { return m_url; }
    qint64 size();
    quint64 itemCount();
    bool deletesDestination() const { return m_deletesDestination; }
    quint64 numberOfIgnoredFilesInSource() const { return m_ignoredInSource; }
    quint64 numberOfIgnoredFilesInDestination() const { return m_ignoredInDestination; }
    const Items &children() const { return m_children; }

private:
    static void setOperationForChildren(quint64 operation, const Items &children);

    quint64 m_itemType = FileType;
    quint64 m_operation = 0;
    QString m_name;
    QString m_typeIdentifier;
    QUrl m_url;
    qint64 m_size = -1;
    quint64 m_itemCount = ~quint64(0);
    bool m_deletesDestination = false;
    quint64 m_ignoredInSource = 0;
    quint64 m_ignoredInDestination = 0;
    Items m_children;
};

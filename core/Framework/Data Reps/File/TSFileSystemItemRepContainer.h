#pragma once

#include "TSFileSystemItemDisplayRep.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderDiff.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class TSFolderScopeRowData;

// One listing entry on its way to a folder row, private to the rows'
// generator: the entry's own item and side, the type of the folder difference
// it came from, and, once pairing by name found it, the item of the same name
// on the other side. configure() turns the pair into the two sides' items and
// display representations. Held through std::shared_ptr; one thread.
class TSFileSystemItemRepContainer
{
public:
    // Sort keys.
    static inline const QString FileNameKey = QStringLiteral("fileName");
    static inline const QString FileSizeKey = QStringLiteral("fileSize");
    static inline const QString ContentModificationDateKey = QStringLiteral("contentModificationDate");
    static inline const QString IsDirectoryKey = QStringLiteral("isDirectory");

    TSFileSystemItemRepContainer(std::shared_ptr<TSFileSystemItemRep> rep, TSFolderDiffType type, bool representsA,
                                 qint64 selection);
    static std::shared_ptr<TSFileSystemItemRepContainer> containerWithRep(std::shared_ptr<TSFileSystemItemRep> rep,
                                                                          TSFolderDiffType type, bool representsA,
                                                                          qint64 selection);

    // Sets the sides' items and display representations, once, and makes the
    // two display representations each other's siblings.
    void configure();
    // A display representation of the item with the comparison fields against
    // the sibling item; null for a null item.
    std::shared_ptr<TSFileSystemItemDisplayRep>
    displayRepForFileRep(const std::shared_ptr<TSFileSystemItemRep> &item,
                         const std::shared_ptr<TSFileSystemItemRep> &siblingItem) const;

    bool representsA() const { return m_representsA; }
    const std::shared_ptr<TSFileSystemItemRep> &rep() const { return m_rep; }
    const std::shared_ptr<TSFileSystemItemRep> &siblingRep() const { return m_siblingRep; }
    void setSiblingRep(const std::shared_ptr<TSFileSystemItemRep> &siblingRep) { m_siblingRep = siblingRep; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepA() const { return m_fileRepA; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepB() const { return m_fileRepB; }
    const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRepA() const { return m_displayRepA; }
    const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRepB() const { return m_displayRepB; }
    qint64 selection() const { return m_selection; }
    TSFolderDiffType type() const { return m_type; }

    // The values sorting reads. isDirectory: a directory that is not a
    // package. contentModificationDate: item A's date for selection 0 (B's
    // without an A), item B's for 1 (A's without a B), none otherwise.
    // fileSize: the own item's size for selections 0 and 1, else 0.
    bool isDirectory() const;
    const QString &fileName() const;
    quint64 fileSize() const;
    QDateTime contentModificationDate() const;

    // A new row of the two items and display representations.
    std::shared_ptr<TSFolderScopeRowData> rowData() const;

    QString description() const;

private:
    bool m_configured = false;
    // The item's name, made on first use: sorting and pairing ask for it often.
    mutable std::optional<QString> m_fileName;
    bool m_representsA;
    std::shared_ptr<TSFileSystemItemRep> m_rep;
    std::shared_ptr<TSFileSystemItemRep> m_siblingRep;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepA;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepB;
    std::shared_ptr<TSFileSystemItemDisplayRep> m_displayRepA;
    std::shared_ptr<TSFileSystemItemDisplayRep> m_displayRepB;
    qint64 m_selection;
    TSFolderDiffType m_type;
};

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The header row of one directory in a changeset's file list: the
// directory's path components, or a label for the root or for items without
// a directory. Headers are told apart by identity; the item array controller
// keeps one per title for its whole life. Main thread.
class TSChangesetTableViewHeaderItem
{
public:
    using Pointer = std::shared_ptr<TSChangesetTableViewHeaderItem>;

    static Pointer headerWithPathComponents(const QStringList &pathComponents)
    {
        return std::make_shared<TSChangesetTableViewHeaderItem>(pathComponents, QString(), false, false);
    }
    static Pointer headerWithLabelRootPath(const QString &label, bool rootPath)
    {
        return std::make_shared<TSChangesetTableViewHeaderItem>(QStringList(), label, rootPath, false);
    }
    static Pointer headerWithLabelUnknownPath(const QString &label, bool unknownPath)
    {
        return std::make_shared<TSChangesetTableViewHeaderItem>(QStringList(), label, false, unknownPath);
    }

    TSChangesetTableViewHeaderItem(const QStringList &pathComponents, const QString &label, bool rootPath,
                                   bool unknownPath)
        : m_label(label)
        , m_pathComponents(pathComponents)
        , m_rootPath(rootPath)
        , m_unknownPath(unknownPath)
    {
    }

    const QString &label() const { return m_label; }
    const QStringList &pathComponents() const { return m_pathComponents; }
    bool rootPath() const { return m_rootPath; }
    bool unknownPath() const { return m_unknownPath; }

private:
    QString m_label;
    QStringList m_pathComponents;
    bool m_rootPath = false;
    bool m_unknownPath = false;
};

#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TSDocument;
class TSResource;

// One entry of a changeset: one changed file or folder, the resources that
// hold its sides (A, B, then for a merge the output and the base), its change
// status and staged state, and the names it is shown, filtered and matched
// by. Lists of items are matched by stableIdentifier(); an item has no
// equality of its own. Held by shared pointer; made on the main thread, and
// changed only by its one holder at a time (a changeset model under its lock).
class TSChangesetItem
{
public:
    enum Status : quint8 {
        StatusUnknown = 0,
        Changed = 1,
        Added = 2,
        Deleted = 3,
        Moved = 4,
        Untracked = 5,
        Copied = 6
    };
    enum StagedState : quint8 { NoStagedState = 0, Unstaged = 1, Staged = 2, PartiallyStaged = 3 };
    using Pointer = std::shared_ptr<TSChangesetItem>;
    using ResourceList = QList<std::shared_ptr<TSResource>>;

    // Posted by TSChangesetItemNotifications with the item when a file that
    // shows one of the item's resources changed.
    static inline const QString TSChangesetItemChangesUpdated = QStringLiteral("TSChangesetItemChangesUpdated");

    // A new item that relays the changes of its resources' files.
    static Pointer changesetItemWithLabel(const QString &label, const ResourceList &resources, Status status);
    // A plain item that relays nothing.
    TSChangesetItem(const QString &label, const ResourceList &resources, Status status);
    // Label, resources, display name, status and staged state; a copy
    // represents no folder and relays nothing.
    TSChangesetItem(const TSChangesetItem &other);
    TSChangesetItem &operator=(const TSChangesetItem &) = delete;
    ~TSChangesetItem();

    const QString &label() const { return m_label; }
    const ResourceList &resources() const { return m_resources; }
    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }
    quint8 stagedState() const { return m_stagedState; }
    void setStagedState(quint8 state) { m_stagedState = state; }
    bool representsDirectory() const { return m_representsDirectory; }
    void setRepresentsDirectory(bool represents) { m_representsDirectory = represents; }

    void updateResources(const ResourceList &resources);
    // Puts the new resource in the old one's place; nothing when the old one is not held.
    void replaceResource(const std::shared_ptr<TSResource> &oldResource,
                         const std::shared_ptr<TSResource> &newResource);
    // The first side gets the old path and the last the new one; a pure
    // move also becomes Moved. The stored display name stays.
    void setRelativePathsFrom(const QString &oldPath, const QString &newPath, bool isPureMove);

    // The last component of the relative path, else the stored name.
    QString displayName() const;
    void updateDisplayName();
    // The relative path of the last side that has one; null when none has.
    QString relativeFilePathToWorkingCopyRoot() const;
    QString relativeDirectoryPathToWorkingCopyRoot() const;
    // "changesetItem:" with the relative path, else the display name.
    const QString &stableIdentifier() const { return m_stableIdentifier; }

    // The status of a file list the command-line tool sent (Changed when unknown).
    static Status statusOfFileListStatus(qint64 status);
    static QString statusString(int status);
    QString statusString() const { return statusString(m_status); }
    // Null for no staged state and for unknown values.
    static QString stagedStateString(int state);
    QString stagedStateString() const { return stagedStateString(m_stagedState); }
    bool hasStagedChanges() const { return m_stagedState == Staged || m_stagedState == PartiallyStaged; }
    // The icon of the first side; null without resources.
    QIcon displayImage() const;
    QString debugDescription() const;

    // A side's file name (the last component of its relative path) holds
    // the text, literally and with case.
    bool matchesFilterString(const QString &filter) const;
    // A side's data file has this extension; the empty text matches a file without one.
    bool matchesExtension(const QString &extension) const;
    // What follows the last dot of a file name; null without one.
    static QString pathExtension(const QString &fileName);

    bool hasValidMergeResources() const { return m_resources.size() > 2; }
    // The third resource; null without one.
    std::shared_ptr<TSResource> mergeOutputResource() const;
    bool hasBaseResource() const { return m_resources.size() > 3; }

    // The document's file of one of the item's resources has unsaved changes.
    // Defined with the documents, which rank above the item.
    static bool isChangesetItemModified(const TSChangesetItem &item, const TSDocument &document);

private:
    void updateStableIdentifier();

    QString m_label;
    ResourceList m_resources;
    Status m_status = StatusUnknown;
    quint8 m_stagedState = NoStagedState;
    bool m_representsDirectory = false;
    bool m_relaysFileChanges = false;
    QString m_displayName;
    // Worked out whenever the sides or their paths change: lists of
    // thousands of items are matched by it on every application.
    QString m_stableIdentifier;
    mutable std::optional<QString> m_relativeDirectoryPath;
};

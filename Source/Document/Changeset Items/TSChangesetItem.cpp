/*
 * Keeps a changed file's sides together and derives from them the name, folder and identifier that
 * lists show and match by. Relative paths are searched from the last side back to the first, so a
 * moved file goes by its new path. The display name and identifier are stored, the folder is
 * worked out on first request, and whatever replaces sides or sets paths here must refresh the
 * identifier and drop the folder. Items from the factory are also registered with the notification
 * center until they are destroyed.
 */
#include "TSChangesetItem.h"

#include "TSCLISerializedFileList.h"
#include "TSChangesetItemNotifications.h"
#include "TSFile.h"
#include "TSResource.h"
#include "VLStringAdditions.h"

#include <QFileInfo>

#include <QMimeDatabase>
#include <algorithm>

static const QString UnknownName = QStringLiteral("Unknown");

TSChangesetItem::Pointer TSChangesetItem::changesetItemWithLabel(const QString &label, const ResourceList &resources,
                                                                 Status status)
{
    auto item = std::make_shared<TSChangesetItem>(label, resources, status);
    // The flag and the registration go together: the destructor unregisters only when the flag is
    // set, and the center holds a bare pointer that must leave its set before the item dies.
    item->m_relaysFileChanges = true;
    TSChangesetItemNotifications::defaultCenter().registerItem(item.get());
    return item;
}

TSChangesetItem::TSChangesetItem(const QString &label, const ResourceList &resources, Status status)
    : m_label(label)
    , m_resources(resources)
    , m_status(status)
{
    updateDisplayName();
}

// The relay flag keeps its default of false, so destroying a copy never touches the notification
// center. The cached folder is left out too and is worked out again when asked for.
TSChangesetItem::TSChangesetItem(const TSChangesetItem &other)
    : m_label(other.m_label)
    , m_resources(other.m_resources)
    , m_status(other.m_status)
    , m_stagedState(other.m_stagedState)
    , m_displayName(other.m_displayName)
    , m_stableIdentifier(other.m_stableIdentifier)
{
}

TSChangesetItem::~TSChangesetItem()
{
    if (m_relaysFileChanges)
        TSChangesetItemNotifications::defaultCenter().unregisterItem(this);
}

void TSChangesetItem::updateResources(const ResourceList &resources)
{
    // The resources must be in place before the name is rebuilt, since both name and identifier
    // are read from them.
    m_resources = resources;
    m_relativeDirectoryPath.reset();
    updateDisplayName();
}

void TSChangesetItem::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                      const std::shared_ptr<TSResource> &newResource)
{
    // Shared pointers compare by identity, so an equal but separate resource is not found; of
    // duplicates only the first is replaced.
    const qsizetype index = m_resources.indexOf(oldResource);
    if (index < 0)
        return;
    ResourceList resources = m_resources;
    resources[index] = newResource;
    updateResources(resources);
}

void TSChangesetItem::setRelativePathsFrom(const QString &oldPath, const QString &newPath, bool isPureMove)
{
    if (!m_resources.isEmpty()) {
        // The order matters for an item with a single resource: both calls reach the same object,
        // and the old path, set second, is the one that stays.
        m_resources.last()->setRelativePath(newPath);
        m_resources.first()->setRelativePath(oldPath);
    }
    m_relativeDirectoryPath.reset();
    updateStableIdentifier();
    if (isPureMove)
        m_status = Moved;
}

// Names

QString TSChangesetItem::displayName() const
{
    // A path ending in a slash has no file name: "newdir/" gives an empty one, so the stored name
    // is used, while "src/a.cpp" gives "a.cpp".
    const QString name = QFileInfo(relativeFilePathToWorkingCopyRoot()).fileName();
    return name.isEmpty() ? m_displayName : name;
}

void TSChangesetItem::updateDisplayName()
{
    QString name;
    if (!m_resources.isEmpty() && m_resources.last()) {
        name = m_resources.last()->filename();
        if (name.isEmpty())
            name = m_resources.last()->label();
    }
    // Set before the identifier is rebuilt, because an item without a relative path takes its
    // identifier from this name.
    m_displayName = name.isEmpty() ? UnknownName : name;
    updateStableIdentifier();
}

QString TSChangesetItem::relativeFilePathToWorkingCopyRoot() const
{
    for (auto resource = m_resources.crbegin(); resource != m_resources.crend(); ++resource) {
        // Tests for null, not empty: a side with an empty but set path ends the search.
        if (*resource && !(*resource)->relativePath().isNull())
            return (*resource)->relativePath();
    }
    return QString();
}

QString TSChangesetItem::relativeDirectoryPathToWorkingCopyRoot() const
{
    // The optional records whether the folder was worked out, as a null string is itself a valid
    // answer for an item without a path.
    if (!m_relativeDirectoryPath) {
        const QString path = relativeFilePathToWorkingCopyRoot();
        // A folder's path ("newdir/" of an untracked folder) ends in a slash that is no component of its own.
        QStringView trimmed(path);
        while (trimmed.endsWith(u'/'))
            trimmed.chop(1);
        // For "src/newdir/" the trimmed text is "src/newdir", the slash is at 3 and the folder is
        // "src"; without the trimming it would be "src/newdir" itself.
        const qsizetype slash = trimmed.lastIndexOf(u'/');
        // No path, no folder; a file at the root is in the folder "".
        const QString folder = slash < 0 ? QStringLiteral("") : stringByStandardizingPath(path.left(slash));
        m_relativeDirectoryPath = path.isNull() ? QString() : folder.isNull() ? QStringLiteral("") : folder;
    }
    return *m_relativeDirectoryPath;
}

void TSChangesetItem::updateStableIdentifier()
{
    QString name = relativeFilePathToWorkingCopyRoot();
    if (name.isNull())
        name = displayName();
    m_stableIdentifier = QStringLiteral("changesetItem:") + name;
}

TSChangesetItem::Status TSChangesetItem::statusOfFileListStatus(qint64 status)
{
    switch (status) {
    case TSCLISerializedFileList::Added:
        return Added;
    case TSCLISerializedFileList::Removed:
        return Deleted;
    case TSCLISerializedFileList::Moved:
        return Moved;
    case TSCLISerializedFileList::Copied:
        return Copied;
    // Any other number in a file list counts as a plain change.
    default:
        return Changed;
    }
}

QString TSChangesetItem::statusString(int status)
{
    switch (status) {
    case StatusUnknown:
        return QStringLiteral("Status Unknown");
    case Changed:
        return QStringLiteral("Changed");
    case Added:
        return QStringLiteral("Added");
    case Deleted:
        return QStringLiteral("Deleted");
    case Moved:
        return QStringLiteral("Moved");
    case Untracked:
        return QStringLiteral("Untracked");
    case Copied:
        return QStringLiteral("Copied");
    default:
        return QStringLiteral("-");
    }
}

QString TSChangesetItem::stagedStateString(int state)
{
    switch (state) {
    case Unstaged:
        return QStringLiteral("Unstaged");
    case Staged:
        return QStringLiteral("Staged");
    case PartiallyStaged:
        return QStringLiteral("Partially staged");
    default:
        return QString();
    }
}

QIcon TSChangesetItem::displayImage() const
{
    if (m_resources.isEmpty() || !m_resources.first())
        return QIcon();
    const QUrl url = m_resources.first()->dataURL();
    QMimeDatabase database;
    // A local file may have its content read to find the type; for any other URL only the
    // extension of the path is used.
    const QMimeType type = url.isLocalFile() ? database.mimeTypeForFile(url.toLocalFile())
                                             : database.mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

QString TSChangesetItem::debugDescription() const
{
    QString lines;
    for (const std::shared_ptr<TSResource> &resource : m_resources) {
        lines += QStringLiteral("%1, UTI: %2, Path: %3\n")
                     .arg(resource->filename(), resource->UTI(), resource->dataURL().path());
    }
    return QStringLiteral("Display Name: %1, Status: %2, %3 Resources:\n%4\n")
        .arg(displayName(), statusString())
        .arg(m_resources.size())
        .arg(lines);
}

// Filtering

bool TSChangesetItem::matchesFilterString(const QString &filter) const
{
    // An empty filter matches as soon as one side has a path; an item whose sides have none
    // matches no filter at all.
    return std::ranges::any_of(m_resources, [&](const std::shared_ptr<TSResource> &resource) {
        const QString path = resource ? resource->relativePath() : QString();
        return !path.isNull() && QFileInfo(path).fileName().contains(filter, Qt::CaseSensitive);
    });
}

bool TSChangesetItem::matchesExtension(const QString &extension) const
{
    return std::ranges::any_of(m_resources, [&](const std::shared_ptr<TSResource> &resource) {
        const QUrl url = resource ? resource->dataURL() : QUrl();
        if (url.isEmpty())
            return false;
        // The extension carries no dot and is compared with case: "cpp" matches "a.cpp" but not
        // "a.CPP".
        const QString own = pathExtension(QFileInfo(url.path()).fileName());
        return own == extension || (own.isEmpty() && extension.isEmpty());
    });
}

QString TSChangesetItem::pathExtension(const QString &fileName)
{
    // A leading dot names a hidden file, not an extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Position 0 is excluded along with -1: ".profile" has no extension, "a.tar.gz" has "gz".
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

std::shared_ptr<TSResource> TSChangesetItem::mergeOutputResource() const
{
    // Index 2 is read only after the check that more than two resources are held.
    return hasValidMergeResources() ? m_resources.at(2) : nullptr;
}

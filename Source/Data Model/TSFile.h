#pragma once

#include "TSAsyncObject.h"
#include "TSFileDisplayInfo.h"
#include "TSLGitHistoryItem.h"

#include <QPointer>
#include <QUrl>

#include <mutex>
#include <optional>
#include <stdexcept>

class TSResource;

// One resource inside one document: its own identity (GUID), edit change
// count, place in the document's file list and Git history item, and the
// loading of the resource's content per data type through the importers of
// the plug-in table. The document's file list owns its files (through
// std::shared_ptr); several files may wrap one resource. Main thread, except
// resourceDisplayInfo() and the change count, which any thread may use.
class TSFile : public TSAsyncObject, public TSFileDisplayInfo
{
    Q_OBJECT

public:
    // Posted (as changeUpdated()) after the change count or the resource changed.
    static inline const QString TSFileChangeUpdated = QStringLiteral("TSFileChangeUpdated");
    // The import option that says whether folder listings follow symbolic links.
    static inline const QString FollowSymlinksOptionKey = QStringLiteral("followSymlinks");
    // The user default read for it.
    static inline const QString TSFolderScopeFollowSymlinksKey = QStringLiteral("TSFolderScopeFollowSymlinks");

    // The document change types that updateChangeCount() takes.
    enum ChangeType { ChangeDone = 0, ChangeUndone = 1, ChangeCleared = 2, ChangeRedone = 5 };

    // Raised for any other change type: a programming error.
    class UnknownChangeTypeException : public std::invalid_argument
    {
    public:
        static inline const char *Name = "TSUnknownChangeTypeException";
        UnknownChangeTypeException()
            : std::invalid_argument("Unknown change type passed to file.")
        {
        }
    };

    // A file with a new GUID, change count 0, sort index 0 and no document. The resource may be null (an empty file).
    static std::shared_ptr<TSFile> makeWithResource(const std::shared_ptr<TSResource> &resource);

    const QString &GUID() const { return m_GUID; }
    void setGUID(const QString &GUID) { m_GUID = GUID; }
    qint64 arrayControllerSortIndex() const { return m_arrayControllerSortIndex; }
    void setArrayControllerSortIndex(qint64 index) { m_arrayControllerSortIndex = index; }

    std::shared_ptr<TSResource> resource() const;
    // Replacing the resource drops the loaded data of every data type.
    void setResource(const std::shared_ptr<TSResource> &resource);
    // Puts the file on the resource of a file that holds what the file shows
    // now (its text saved under another name): what is shown stays, with any
    // unsaved edits of the other files beside it; the next read comes from
    // the new file.
    void setResourceKeepingShownData(const std::shared_ptr<TSResource> &resource);
    std::shared_ptr<TSResourceDisplayInfo> resourceDisplayInfo() const override;

    // The item set on the file, else the Git resource's own, else none.
    std::optional<TSLGitHistoryItem> historyItem() const;
    void setHistoryItem(const std::optional<TSLGitHistoryItem> &item) { m_historyItem = item; }

    // The document whose file list holds the file; held weakly.
    QObject *document() const { return m_document; }
    void setDocument(QObject *document) { m_document = document; }

    qint64 changeCount() const;
    void setChangeCount(qint64 count);
    bool shouldIgnoreFutureChanges() const { return m_shouldIgnoreFutureChanges; }
    void setShouldIgnoreFutureChanges(bool ignore) { m_shouldIgnoreFutureChanges = ignore; }
    bool hasBeenTracked() const { return m_hasBeenTracked; }

    QUrl displayURL() const;
    QString displayName() const;
    bool isDeleted() const;
    // Edits not saved: a change count other than 0, or a saved state that undo cannot reach.
    bool hasUnsavedChanges() const;

    // Counts an edit like a document does; throws UnknownChangeTypeException
    // for another type, leaving the count. Emits changeUpdated(), except for
    // a clearing of a file that was clean already.
    void updateChangeCount(int changeType);

    // The cached data, or null after queuing the resource's import for the
    // data type. Without resource: a fresh empty text for the two text data types, null otherwise.
    QVariant requestDataForDataType(const QString &dataType) override;
    // The cached data; its first presence with a size above 0 is reported
    // to the usage events once per resource.
    QVariant dataForDataTypeIfPresent(const QString &dataType) override;

    void cleanUp() override;
    void flushCache() { cleanUp(); }
    // cleanUp(), then every entry back to no data, progress 0, no error, status 0.
    void clearExistingDataForAllDataTypes();

    // Same object, or a file with the same GUID.
    bool isEqual(const TSAsyncObject *other) const override;
    size_t hash() const override;

    // "<TSFile: 0x… guid:… cc:… dt:[…]>" and "<TSFile 0x… id:…… dt:…>".
    QString description() const;
    QString shortDescription() const;

signals:
    void changeUpdated();

private:
    TSFile() = default;
    // Sets the resource; false when it is the one already set.
    bool exchangeResource(const std::shared_ptr<TSResource> &resource);

    QString m_GUID;
    qint64 m_arrayControllerSortIndex = 0;
    mutable std::mutex m_mutex;
    std::shared_ptr<TSResource> m_resource;
    std::optional<TSLGitHistoryItem> m_historyItem;
    QPointer<QObject> m_document;
    qint64 m_changeCount = 0;
    bool m_savedStateIsReachableByUndoManager = true;
    bool m_shouldIgnoreFutureChanges = false;
    bool m_hasBeenTracked = false;
};

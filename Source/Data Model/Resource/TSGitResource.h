#pragma once

#include "TSLGitHistoryItem.h"
#include "TSResource.h"

class TSLGitCommit;

// A file's content at one commit of its repository, written to a file in the
// private temporary folder ("app.tessellarium.git_resource_<address>.<short
// hash>@<name>") and shown beside the working-copy file, its parent resource.
// Its type and repository are the parent's. It keeps its parent registered in
// the resource manager while it is registered itself. The content file goes
// with the resource. Main thread.
class TSGitResource : public TSResource
{
    Q_OBJECT

public:
    static inline const QString FileNamePattern = QStringLiteral("app.tessellarium.git_resource_%1.%2@%3");

    // nullptr when no content can be written for the history item. A Git
    // resource given as parent stands for its own parent.
    static std::shared_ptr<TSGitResource> gitResourceWithResource(const std::shared_ptr<TSResource> &resource,
                                                                  const TSLGitHistoryItem &historyItem);
    ~TSGitResource() override;

    QUrl dataURL() const override { return m_temporaryFileURL; }
    bool isTemporaryResource() const override { return true; }
    QString UTI() override;
    std::shared_ptr<TSLGitRepository> gitRepository() override;
    QDateTime contentModificationDate() override;
    // "<name> (<short hash>)"
    QString displayName() const override;

    std::shared_ptr<TSResource> parentResource() const { return m_parentResource; }
    const TSLGitHistoryItem &historyItem() const { return m_historyItem; }
    // Writes the new item's content; a failure keeps the previous file.
    void setHistoryItem(const TSLGitHistoryItem &historyItem);
    std::shared_ptr<TSLGitCommit> commit() const { return m_historyItem.commit(); }
    const QUrl &temporaryFileURL() const { return m_temporaryFileURL; }
    bool representsDefaultHistoryCommit() const { return m_representsDefaultHistoryCommit; }
    void setRepresentsDefaultHistoryCommit(bool flag) { m_representsDefaultHistoryCommit = flag; }

    // Writes the content of the current history item (a commit with a path);
    // false, with the last error, when there is none or it cannot be written.
    bool updateFileContentWithError(PLError *error = nullptr);

protected:
    TSGitResource() = default;
    QString className() const override { return QStringLiteral("TSGitResource"); }

private:
    std::shared_ptr<TSResource> m_parentResource;
    TSLGitHistoryItem m_historyItem{TSLGitHistoryItem::WorkingCopy, QUrl(), QString()};
    QUrl m_temporaryFileURL;
    bool m_representsDefaultHistoryCommit = false;
};

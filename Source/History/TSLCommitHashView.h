#pragma once

#include <QStringList>
#include <QToolButton>

#include <memory>

class TSLGitCommit;
class TSLCommitHashView;

// What a commit hash chip asks of its owner; each operation is optional.
class TSLCommitHashViewDelegate
{
public:
    virtual ~TSLCommitHashViewDelegate() = default;
    virtual void hashViewShowDetailsForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) {}
    virtual void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &, const QStringList &) {}
    virtual void hashViewOpenLinkForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) {}
};

// A commit's short hash as a small flat chip; its menu shows the commit's
// details, opens its changeset against its first parent, copies the hash
// and opens the commit on the repository's host. Hidden without a commit.
// Main thread only.
class TSLCommitHashView : public QToolButton
{
    Q_OBJECT

public:
    static inline const QString DetailsTitle = QStringLiteral("Commit Details…");
    static inline const QString OpenChangesetTitle = QStringLiteral("Open Changeset");
    static inline const QString CopyCommitHashTitle = QStringLiteral("Copy Commit Hash");
    static inline const QString CopyShortHashTitle = QStringLiteral("Copy Short Hash");
    static inline const QString OpenInFormat = QStringLiteral("Open in %@");

    explicit TSLCommitHashView(QWidget *parent = nullptr);

    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    void setCommit(const std::shared_ptr<TSLGitCommit> &commit);
    // 0 regular, 1 small, 2 mini.
    void setControlSize(int controlSize);
    void setLinkName(const QString &linkName) { m_linkName = linkName; }
    void setDelegate(TSLCommitHashViewDelegate *delegate) { m_delegate = delegate; }

    QList<QAction *> menuActions(QObject *parent);

private:
    std::shared_ptr<TSLGitCommit> m_commit;
    QString m_linkName;
    TSLCommitHashViewDelegate *m_delegate = nullptr;
};

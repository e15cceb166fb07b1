#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TSLGitRepository;

// Turns a short reference name into the full name Git would pick for it,
// from the repository's reference names as they were when it was made.
// A plain value; any thread.
class TSLGitReferenceNormalizer
{
public:
    explicit TSLGitReferenceNormalizer(std::shared_ptr<TSLGitRepository> repository);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    void setRepository(std::shared_ptr<TSLGitRepository> repository) { m_repository = std::move(repository); }
    const QStringList &allReferenceNames() const { return m_allReferenceNames; }
    void setAllReferenceNames(const QStringList &names) { m_allReferenceNames = names; }

    // The first of the common reference formats, filled with the name, that
    // names a reference; null when none does or there is no repository.
    QString normalizeReferenceName(const QString &name) const;

private:
    std::shared_ptr<TSLGitRepository> m_repository;
    QStringList m_allReferenceNames;
};

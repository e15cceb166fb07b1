#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TSLGitCommit;
class TSLGitRepository;

// A named reference of one repository (branch, remote-tracking branch, tag,
// HEAD or another symbolic reference) as lists and pickers show it. The
// short names and kinds follow from the name alone and are worked out when
// the reference is made, so a reference is immutable and any thread may read it.
class TSLGitReference
{
public:
    TSLGitReference(std::shared_ptr<TSLGitRepository> repository, const QString &referenceName);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QString &name() const { return m_name; }
    // The name without any "refs/" and without its "heads/", "remotes/" or "tags/".
    const QString &shorthand() const { return m_shorthand; }
    // As the shorthand, but a tag keeps its "tags/".
    const QString &shortenedName() const { return m_shortenedName; }

    bool isHEAD() const;
    bool isTag() const { return m_isTag; }
    // Also every name outside "refs/", such as "HEAD".
    bool isLocalBranch() const { return m_isLocalBranch; }
    bool isRemoteBranch() const { return m_isRemoteBranch; }
    // "(Local)", "(Remote)" or "()", with " Tag" inside the brackets for a tag: "( Tag)".
    QString kindDescription() const;
    QString description() const;

    // The commit the reference points to, asked of the service.
    std::shared_ptr<TSLGitCommit> commit() const;

    bool isEqualToReference(const TSLGitReference *other) const;
    bool operator==(const TSLGitReference &other) const { return m_name == other.m_name; }

    // The patterns in which Git looks a short name up, in Git's order; "%1" takes the name.
    static QStringList commonReferenceFormats();
    // Names taken as references without any look-up.
    static const QStringList &specialSymbolicReferences();

private:
    std::shared_ptr<TSLGitRepository> m_repository;
    QString m_name;
    QString m_shorthand;
    QString m_shortenedName;
    bool m_isTag = false;
    bool m_isLocalBranch = false;
    bool m_isRemoteBranch = false;
};

size_t qHash(const TSLGitReference &reference, size_t seed = 0);

#pragma once

#include <QString>

#include <memory>

class QWidget;
class TSLCommitHashView;
class TSLCommitHashViewDelegate;
class TSLGitCommit;
class TSLReferenceView;

// The commit chip of a commit the summary cites: small, at its own size, a
// plain click showing the commit's details through the delegate (the
// changeset window). The delegate is not owned; it may be none.
struct CommitHashViewRepresentable
{
    static TSLCommitHashView *makeView(const std::shared_ptr<TSLGitCommit> &commit, TSLCommitHashViewDelegate *delegate,
                                       QWidget *parent);
};

// The reference chip of the comparison's right side, small, at its own size.
struct RefViewRepresentable
{
    static TSLReferenceView *makeView(const QString &refName, QWidget *parent);
};

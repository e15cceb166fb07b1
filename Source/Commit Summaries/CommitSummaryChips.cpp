/*
 * Builds the small chips the popover puts in its rows, one kind for a commit and one for a
 * reference; each call makes a new widget as a child of the parent given.
 */
#include "CommitSummaryChips.h"

#include "TSLCommitHashView.h"
#include "TSLReferenceView.h"

TSLCommitHashView *CommitHashViewRepresentable::makeView(const std::shared_ptr<TSLGitCommit> &commit,
                                                         TSLCommitHashViewDelegate *delegate, QWidget *parent)
{
    auto *chip = new TSLCommitHashView(parent);
    chip->setControlSize(TSLControlSizeSmall);
    chip->setAllowDirectClick(true);
    chip->setCommit(commit);
    chip->setDelegate(delegate);
    // Fixed both ways, so a layout with room to spare leaves it at its size hint.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

TSLReferenceView *RefViewRepresentable::makeView(const QString &refName, QWidget *parent)
{
    auto *chip = new TSLReferenceView(parent);
    chip->setControlSize(TSLControlSizeSmall);
    chip->setRefName(refName);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

/*
 * Creates commit detail controllers with their document and delegate already set, and clears one's
 * entries, item and compare action so that it can show a commit alone.
 */
#include "TSLGitCommitDetailViewControllerFactory.h"

#include "TSLGitCommitDetailViewController.h"

TSLGitCommitDetailViewController *
TSLGitCommitDetailViewControllerFactory::newDetailViewController(QObject *parentDocument,
                                                                 TSLGitHistoryCellDelegate *delegate, QObject *owner)
{
    auto *controller = new TSLGitCommitDetailViewController(owner);
    controller->setParentDocument(parentDocument);
    controller->setDelegate(delegate);
    return controller;
}

void TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(
    TSLGitCommitDetailViewController &controller)
{
    // No call here touches the parent document or the delegate.
    controller.setEntry(nullptr);
    controller.setPreviousEntry(nullptr);
    controller.setItem(std::nullopt);
    controller.setCompareWithPreviousAction(nullptr);
}

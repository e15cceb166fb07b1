/*
 * Provides a changeset window's content over a model whose time and main queue the test controls.
 * The manual scheduler goes into the model, the model into the document, and the document into the
 * content, in that order. Items given to the model reach the content only once the queue has run,
 * which show() takes care of.
 */
#pragma once

#include "ChangesetTestSupport.h"
#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"

#include <QCoreApplication>

#include <unistd.h>

#include <gtest/gtest.h>

// A changeset document of this process's model on a hand-run clock, with its
// window content (1000 × 600, not shown); show() hands the model a finished
// list of items and lets the content follow.
class ChangesetWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stored view choices would otherwise carry over from an earlier test.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSChangesetDocumentViewController::TSReaderViewUserDefaultsKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSChangesetDocumentViewController::SplitViewFramesKey);
        model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
        document.setChangesetModel(model);
        content->setDocument(&document);
        content->setRepresentedObject(document.changesetArrayController());
        content->view()->resize(1000, 600);
    }
    void TearDown() override
    {
        content->removeObservations();
        // The content points at the document, a member that outlives this function, so it has to
        // go first, with its observations already removed.
        delete content;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void show(const QList<TSChangesetItem::Pointer> &items, bool completed = true)
    {
        model->applyItems(items, completed);
        // The model's queued work runs first, then the Qt events it caused.
        scheduler->runQueue();
        QCoreApplication::processEvents();
    }
    TSChangesetItemArrayController *arrayController() const { return document.changesetArrayController(); }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    ChangesetFiles files;
    std::shared_ptr<TSChangesetModel> model;
    TSChangesetDocument document;
    TSChangesetDocumentViewController *content = TSChangesetDocumentViewController::newViewController();
};

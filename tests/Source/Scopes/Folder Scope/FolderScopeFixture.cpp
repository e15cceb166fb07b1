/*
 * Feeds two folder trees to a folder scope data controller by sending it the status updates of a
 * data observer by hand. The pair is compared, the folders are listed in the file array controller
 * once, and the trees of side A and side B are handed over before their difference. Row generation
 * finishes on the event loop, so rows are looked up after waiting for it.
 */
#include "FolderScopeFixture.h"

#include "FolderComparisonTestSupport.h"
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFolderDifferenceRep.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

void waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(kGenerousDeadline));
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more after the loop. A timeout fails the test here but does not
    // stop it, so the caller goes on.
    EXPECT_TRUE(condition());
}

FolderScopeFixture::FolderScopeFixture()
    : controller(std::make_unique<TSFolderScopeDataController>(nullptr))
{
    files.setDocument(&document);
}

FolderScopeFixture::~FolderScopeFixture()
{
    // The file list is detached while it and the controller are both alive; the members files and
    // document are destroyed only after this body.
    controller->setFileArrayController(nullptr);
    controller.reset();
}

void openFolderPair(TSFolderScopeDataController &controller, FolderPairFixture &pair, TSFileArrayController &files,
                    bool withDifference, bool withSideB, bool temporarySideB)
{
    pair.compare();
    // Opened again after the trees changed: the same files, their trees scanned afresh.
    if (files.arrangedObjects().isEmpty()) {
        TSFileArrayController::ResourceList resources{
            TSResource::makeResource(pair.a.url(), false, TSOrigin::FileOpen)};
        if (withSideB && temporarySideB)
            resources.append(TSTemporaryResource::temporaryResourceWithURL(pair.b.url(), TSOrigin::FileOpen));
        else if (withSideB)
            resources.append(TSResource::makeResource(pair.b.url(), false, TSOrigin::FileOpen));
        files.addObjects(resources);
        controller.setFileArrayController(&files);
    }
    auto &observer = controller.dataObserver();
    // compare() has emptied the item cache before this, so the roots do not date from before a
    // test changed its trees.
    const auto rootA = pair.a.root();
    const auto rootB = pair.b.root();
    controller.dataObserverStatusDidUpdateForFile(observer, TSScopeDataUpdateStatusComplete, rootA, files.selectionA(),
                                                  QStringLiteral("A"));
    if (withSideB) {
        controller.dataObserverStatusDidUpdateForFile(observer, TSScopeDataUpdateStatusComplete, rootB,
                                                      files.selectionB(), QStringLiteral("B"));
    }
    // A difference takes both trees, so none is sent without side B, even when one is asked for.
    if (withSideB && withDifference) {
        const auto difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
        controller.dataObserverStatusDidUpdateForDifference(observer, TSScopeDataUpdateStatusComplete, difference,
                                                            files.difference());
    }
    waitUntil([&controller] { return controller.numberOfContentCreationOperations() == 0; });
}

void FolderScopeFixture::open(bool withDifference, bool withSideB)
{
    openFolderPair(*controller, pair, files, withDifference, withSideB, temporarySideB);
}

void FolderScopeFixture::waitForRows() const
{
    waitUntil([this] { return controller->numberOfContentCreationOperations() == 0; });
}

std::shared_ptr<TSFolderScopeRowData> FolderScopeFixture::row(const QString &relativePath) const
{
    // Contents that are not there yet count as no rows, so a lookup made too early fails the
    // expectation and returns null.
    const auto found = findRow(controller->unfilteredContents().value_or(TSFolderScopeRowData::Rows()), relativePath);
    EXPECT_TRUE(found) << relativePath.toStdString();
    return found;
}

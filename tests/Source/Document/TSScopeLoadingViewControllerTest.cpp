/*
 * Checks how a scope host picks, keeps and readies the scope for its files, and how it reacts when
 * their resources are deleted or changed. Resources added to the host become files in its file
 * list, and from these files follows the scope that is installed. The host keeps its own list of
 * resources beside the file list, and several tests depend on the two being allowed to differ.
 * Deletions go as a question to the document view, while changes arrive through the shared
 * resource manager. The tests write real files to a temporary folder, since the scope depends on
 * the content.
 */
#include "../Document/DocumentTestSupport.h"

#include "TSFile.h"
#include "TSLFilePropertiesViewController.h"
#include "TSResource.h"
#include "TSScopeLoadingViewControllerDelegate.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScopeLoadingTest : public testing::Test
{
protected:
    // The file lives as long as the fixture's folder. Using a name again within one test would
    // write to the same path, so each file needs its own.
    QString text(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, "some text\n");
        return path;
    }
    // Saves a real picture, so that the content agrees with the name's ending.
    QString png(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

    // The order matters: members are destroyed from the last to the first, so the host goes before
    // the view it points to, and the folder outlives both.
    QTemporaryDir m_folder;
    TSDocumentViewController m_view;
    TestScopeHost m_host{&m_view};
};

TEST_F(ScopeLoadingTest, ChoosesTheScopeOfTheFiles)
{
    struct Case
    {
        const char *name;
        QStringList paths;
        // Empty means that no scope fits and a placeholder for an unsupported item is expected, as
        // for one text with one image.
        QString scopeIdentifier;
    } cases[] = {
        {"TwoTexts", {text("a.txt"), text("b.txt")}, TSScopeViewControlling::TSTextScopeIdentifier},
        {"TwoImages", {png("a.png"), png("b.png")}, TSScopeViewControlling::TSImageScopeIdentifier},
        {"TextAndImage", {text("c.txt"), png("c.png")}, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a view and a host of its own, so that no scope from the row before can be
        // kept.
        TSDocumentViewController view;
        TestScopeHost host(&view);
        host.addTSResources(resourcesForPaths(row.paths));
        TSScopeViewControlling *scope = host.scopeViewController();
        ASSERT_TRUE(scope);
        if (row.scopeIdentifier.isEmpty()) {
            auto *placeholder = dynamic_cast<TSPlaceholderViewController *>(scope);
            ASSERT_TRUE(placeholder);
            EXPECT_EQ(placeholder->placeholderViewControllerMode(), TSPlaceholderViewController::UnsupportedItem);
        } else {
            EXPECT_EQ(scope->scopeIdentifier(), row.scopeIdentifier);
        }
        // Holds for the placeholder too: whatever is installed has the host as its represented
        // object.
        EXPECT_EQ(scope->representedObject(), &host);
    }
}

TEST_F(ScopeLoadingTest, TwoTextsReplacedByTwoTextsKeepTheScope)
{
    TSFileArrayController *files = m_host.fileArrayController();
    m_host.addTSResources(resourcesForPaths({text("a.txt"), text("b.txt")}));
    TSScopeViewControlling *scope = m_host.scopeViewController();
    ASSERT_TRUE(scope);

    // An empty file list leaves no scope at all, not even a placeholder.
    files->removeObjects(files->arrangedObjects());
    EXPECT_EQ(m_host.scopeViewController(), nullptr);
    m_host.addTSResources(resourcesForPaths({text("c.txt"), text("d.txt")}));
    ASSERT_TRUE(m_host.scopeViewController());
    EXPECT_EQ(m_host.scopeViewController()->scopeIdentifier(), TSScopeViewControlling::TSTextScopeIdentifier);

    // Without emptying first, the same controller follows the new files.
    TSScopeViewControlling *kept = m_host.scopeViewController();
    // The list goes from c and d to d alone and then to d and e. As one file stays throughout, the
    // scope must survive the step with a single file, which the comparison of pointers proves.
    files->removeObject(files->arrangedObjects().first());
    m_host.addTSResources(resourcesForPaths({text("e.txt")}));
    EXPECT_EQ(m_host.scopeViewController(), kept);

    // Emptied first, so the text scope is gone before the images arrive and an image scope is
    // chosen afresh.
    files->removeObjects(files->arrangedObjects());
    m_host.addTSResources(resourcesForPaths({png("f.png"), png("g.png")}));
    ASSERT_TRUE(m_host.scopeViewController());
    EXPECT_EQ(m_host.scopeViewController()->scopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
}

class ReadinessScope : public TestScope
{
public:
    using TestScope::TestScope;
    QList<bool> deferrals;
    int readyCalls = 0;
    // Declares that this scope can put off its content; the host's calls are then recorded in
    // order.
    bool answersSetContentLoadingDeferred() const override { return true; }
    void setContentLoadingDeferred(bool deferred) override { deferrals << deferred; }
    void scopeViewControllerDidBecomeReady() override { ++readyCalls; }
};

TEST_F(ScopeLoadingTest, DefersContentUntilTheHostIsReadyAndEmptyingClearsTheMark)
{
    m_host.setDefersContentUntilReady(true);
    auto *first = new ReadinessScope(TSScopeViewControlling::TSTextScopeIdentifier);
    m_host.setScopeViewController(first);
    // The host is not ready yet, so installing the scope defers it at once. Becoming ready then
    // adds false to the list and makes the one ready call.
    EXPECT_EQ(first->deferrals, QList<bool>{true});
    m_host.setDidBecomeReady(true);
    EXPECT_EQ(first->deferrals, (QList<bool>{true, false}));
    EXPECT_EQ(first->readyCalls, 1);

    // The first scope is given up here and its pointer is not used again.
    m_host.setScopeViewController(nullptr);
    EXPECT_FALSE(m_host.didMarkScopeViewControllerAsReady());
    auto *second = new ReadinessScope(TSScopeViewControlling::TSImageScopeIdentifier);
    m_host.setScopeViewController(second);
    // The host is ready already, so the second scope is told false straight away and does not pass
    // through true. Its own ready call shows that the mark of the first scope was not carried
    // over.
    EXPECT_EQ(second->deferrals, QList<bool>{false});
    EXPECT_EQ(second->readyCalls, 1);
}

// Counts the file list's changes while it lives.
class ChangeCounter
{
public:
    // The lambda holds this and the connection has no receiver object to end it, so the destructor
    // must disconnect before the counter is gone.
    explicit ChangeCounter(TSFileArrayController *files)
        : m_connection(QObject::connect(files, &TSFileArrayController::arrangedObjectsChanged, [this] { ++m_count; }))
    {
    }
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// A document view that answers the host's question about deleted files as told, and counts the questions.
class AnsweringView : public TSDocumentViewController, public TSScopeLoadingViewControllerDelegate
{
public:
    bool removes = true;
    // Kept in the order asked and with repeats, so comparing with a list of one also proves that
    // the question came once.
    QList<std::shared_ptr<TSResource>> asked;

    bool scopeLoadingViewControllerShouldRemoveDeletedResource(TSScopeLoadingViewController &,
                                                               const std::shared_ptr<TSResource> &resource) override
    {
        asked << resource;
        return removes;
    }
};

// Tests build their hosts as locals on the view kept here; locals are destroyed before the
// fixture's members, so the view and the document outlive the host.
class WatchingTest : public ScopeLoadingTest
{
protected:
    QList<std::shared_ptr<TSResource>> twoTexts()
    {
        return resourcesForPaths({text(QStringLiteral("one.txt")), text(QStringLiteral("two.txt"))});
    }
    // Asks the file list and not the host's resources. After an agreed deletion the file is
    // missing here while the host still counts its resource.
    bool lists(const TestScopeHost &host, const std::shared_ptr<TSResource> &resource) const
    {
        return host.fileArrayController()->containsFileObjectForResource(resource.get());
    }

    TestDocument m_document;
    AnsweringView m_answeringView;
};

TEST_F(WatchingTest, ADeletedResourceLeavesOnlyWhenTheDocumentViewAgrees)
{
    for (const bool removes : {true, false}) {
        SCOPED_TRACE(removes ? "agrees" : "declines");
        AnsweringView view;
        view.removes = removes;
        TestScopeHost host(&view);
        // Gives the two passes different files, so the second does not meet resources already
        // marked in the first.
        const QString prefix = removes ? QStringLiteral("agrees") : QStringLiteral("declines");
        const auto resources
            = resourcesForPaths({text(prefix + QStringLiteral("1.txt")), text(prefix + QStringLiteral("2.txt"))});
        host.addTSResources(resources);
        EXPECT_TRUE(view.asked.isEmpty());

        resources[1]->setDeleted(true);
        // No event loop runs in between, so the question and the removal have to happen within
        // setDeleted.
        EXPECT_EQ(view.asked, QList{resources[1]});
        EXPECT_EQ(lists(host, resources[1]), !removes);
        EXPECT_TRUE(lists(host, resources[0]));
        // Stays 2 for both answers: agreeing takes the file out of the file list but does not
        // unlist the resource.
        EXPECT_EQ(host.countOfResources(), 2);

        // Found again: nothing to ask.
        resources[1]->setDeleted(false);
        EXPECT_EQ(view.asked.size(), 1);
    }
}

TEST_F(WatchingTest, AResourceDeletedBeforeItArrivesIsHandledAtOnce)
{
    TestScopeHost host(&m_answeringView);
    const auto resources = twoTexts();
    // Marked before the host knows the resource, so no change will be announced later; the host
    // has to look at the mark when the resource is added.
    resources[0]->setDeleted(true);
    host.addTSResources(resources);
    EXPECT_EQ(m_answeringView.asked, QList{resources[0]});
    EXPECT_FALSE(lists(host, resources[0]));
    EXPECT_TRUE(lists(host, resources[1]));
    EXPECT_EQ(host.resources(), resources);
}

TEST_F(WatchingTest, AnUnlistedResourceIsNoLongerWatched)
{
    TestScopeHost host(&m_answeringView);
    const auto resources = twoTexts();
    host.addTSResources(resources);
    host.removeAllTSResources();
    EXPECT_EQ(host.countOfResources(), 0);
    // The file list keeps its files, but neither a deletion nor a change reaches them through the host.
    ChangeCounter changes(host.fileArrayController());
    resources[0]->setDeleted(true);
    TSResourceManager::sharedManager().postResourceDidBecomeDirty(resources[1]);
    EXPECT_TRUE(m_answeringView.asked.isEmpty());
    EXPECT_TRUE(lists(host, resources[0]));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(WatchingTest, AChangeMarksTheFileUnlessTheHostsOwnDocumentSavedIt)
{
    // The host learns its own document through the view, which is how it can tell its own save
    // from another one.
    m_answeringView.setDocument(&m_document);
    TestScopeHost host(&m_answeringView);
    const auto resources = twoTexts();
    host.addTSResources(resources);
    TestDocument otherDocument;
    struct Case
    {
        const char *name;
        QVariantMap userInfo;
        // Expected changes of the file list for one notice: none if the host's own document did
        // the saving, otherwise one.
        int reloads;
    } cases[] = {
        {"NoSavedDocument", {}, 1},
        {"SavedByOwnDocument", {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(&m_document)}}, 0},
        {"SavedByAnotherDocument",
         {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(&otherDocument)}},
         1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new counter per row starts at zero, so each row counts just its own notice.
        ChangeCounter changes(host.fileArrayController());
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(resources[0], row.userInfo);
        EXPECT_EQ(changes.count(), row.reloads);
    }
}

TEST_F(WatchingTest, SettingTheShownChangesetItemAgainChangesNothing)
{
    TestScopeHost host(&m_answeringView);
    const auto first
        = TSChangesetItem::changesetItemWithLabel(QStringLiteral("first"), twoTexts(), TSChangesetItem::Changed);
    host.setChangesetItem(first);
    const auto files = host.fileArrayController()->arrangedObjects();
    ASSERT_EQ(files.size(), 2);
    TSScopeViewControlling *scope = host.scopeViewController();

    // Created after the first item has filled the list, so it sees just what setting the same item
    // again causes.
    ChangeCounter changes(host.fileArrayController());
    host.setChangesetItem(first);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(host.fileArrayController()->arrangedObjects(), files);
    EXPECT_EQ(host.countOfResources(), 2);
    EXPECT_EQ(host.scopeViewController(), scope);

    // Another item replaces the files; the first item's resources stay listed until removed.
    const auto second = TSChangesetItem::changesetItemWithLabel(
        QStringLiteral("second"), resourcesForPaths({png(QStringLiteral("x.png")), png(QStringLiteral("y.png"))}),
        TSChangesetItem::Changed);
    host.setChangesetItem(second);
    ASSERT_EQ(host.fileArrayController()->arrangedObjects().size(), 2);
    EXPECT_EQ(host.fileArrayController()->arrangedObjects().first()->resource(), second->resources().first());
    // The resources add up, two texts and two images, while the file list shows just the two
    // images.
    EXPECT_EQ(host.countOfResources(), 4);
    EXPECT_EQ(host.changesetItem(), second);
}

TEST_F(WatchingTest, TheFilePropertiesFollowTheInstalledScope)
{
    TestScopeHost host(&m_answeringView);
    // The properties controller exists before there are any files; it takes on the identifier of
    // the scope once one is installed.
    ASSERT_TRUE(host.filePropertiesViewController());
    host.addTSResources(resourcesForPaths({png(QStringLiteral("p.png")), png(QStringLiteral("q.png"))}));
    EXPECT_EQ(host.filePropertiesViewController()->scopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
}

} // namespace

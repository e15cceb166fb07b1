/*
 * Checks which scope a host picks for its files, when it keeps or drops that scope, and when it
 * lets the scope load its content. Small real files are written to a temporary folder, turned into
 * resources and handed to the host with addTSResources; the outcome is then read from
 * scopeViewController. The last test goes round that choice and installs recording scopes by hand,
 * to see the order of the calls they get.
 */
#include "../Document/DocumentTestSupport.h"

#include "TSResource.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScopeLoadingTest : public testing::Test
{
protected:
    QString text(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, "some text\n");
        return path;
    }
    // The file holds real PNG data, 4 by 4 pixels, so it is an image by content as well as by
    // name.
    QString png(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

    // Members are destroyed in reverse order: the host goes before the view it points to, and both
    // go before the folder is deleted.
    QTemporaryDir m_folder;
    TSDocumentViewController m_view;
    TestScopeHost m_host {&m_view};
};

TEST_F(ScopeLoadingTest, ChoosesTheScopeOfTheFiles)
{
    struct Case
    {
        const char *name;
        QStringList paths;
        // Empty stands for files that have no scope in common; the placeholder is expected then.
        QString scopeIdentifier;
    } cases[] = {
        {"TwoTexts", {text("a.txt"), text("b.txt")}, TSScopeViewControlling::TSTextScopeIdentifier},
        {"TwoImages", {png("a.png"), png("b.png")}, TSScopeViewControlling::TSImageScopeIdentifier},
        {"TextAndImage", {text("c.txt"), png("c.png")}, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new view and host for each row keep the files of the row before out of the choice.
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
        EXPECT_EQ(scope->representedObject(), &host);
    }
}

TEST_F(ScopeLoadingTest, TwoTextsReplacedByTwoTextsKeepTheScope)
{
    TSFileArrayController *files = m_host.fileArrayController();
    m_host.addTSResources(resourcesForPaths({text("a.txt"), text("b.txt")}));
    TSScopeViewControlling *scope = m_host.scopeViewController();
    ASSERT_TRUE(scope);

    // Removing the last file drops the scope at once, without waiting for new files.
    files->removeObjects(files->arrangedObjects());
    EXPECT_EQ(m_host.scopeViewController(), nullptr);
    m_host.addTSResources(resourcesForPaths({text("c.txt"), text("d.txt")}));
    ASSERT_TRUE(m_host.scopeViewController());
    EXPECT_EQ(m_host.scopeViewController()->scopeIdentifier(), TSScopeViewControlling::TSTextScopeIdentifier);

    // Without emptying first, the same controller follows the new files.
    TSScopeViewControlling *kept = m_host.scopeViewController();
    // One of the two texts stays behind, so the host does not become empty before e.txt arrives,
    // and the very same pointer has to come back.
    files->removeObject(files->arrangedObjects().first());
    m_host.addTSResources(resourcesForPaths({text("e.txt")}));
    EXPECT_EQ(m_host.scopeViewController(), kept);

    files->removeObjects(files->arrangedObjects());
    m_host.addTSResources(resourcesForPaths({png("f.png"), png("g.png")}));
    ASSERT_TRUE(m_host.scopeViewController());
    EXPECT_EQ(m_host.scopeViewController()->scopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
}

// Records what the host tells it. The list keeps the order of the deferral calls as well as their
// values.
class ReadinessScope : public TestScope
{
public:
    using TestScope::TestScope;
    QList<bool> deferrals;
    int readyCalls = 0;
    bool answersSetContentLoadingDeferred() const override { return true; }
    void setContentLoadingDeferred(bool deferred) override { deferrals << deferred; }
    void scopeViewControllerDidBecomeReady() override { ++readyCalls; }
};

// The first scope arrives before the host is ready: it hears true, then false with one ready call.
// Emptying the host clears the mark for the scope but not the host's own readiness, so the second
// scope hears just false and becomes ready without another setDidBecomeReady.
TEST_F(ScopeLoadingTest, DefersContentUntilTheHostIsReadyAndEmptyingClearsTheMark)
{
    // Set before a scope goes in, because the deferral is already sent during
    // setScopeViewController.
    m_host.setDefersContentUntilReady(true);
    auto *first = new ReadinessScope(TSScopeViewControlling::TSTextScopeIdentifier);
    m_host.setScopeViewController(first);
    EXPECT_EQ(first->deferrals, QList<bool> {true});
    m_host.setDidBecomeReady(true);
    EXPECT_EQ(first->deferrals, (QList<bool> {true, false}));
    EXPECT_EQ(first->readyCalls, 1);

    m_host.setScopeViewController(nullptr);
    EXPECT_FALSE(m_host.didMarkScopeViewControllerAsReady());
    auto *second = new ReadinessScope(TSScopeViewControlling::TSImageScopeIdentifier);
    m_host.setScopeViewController(second);
    EXPECT_EQ(second->deferrals, QList<bool> {false});
    EXPECT_EQ(second->readyCalls, 1);
}

} // namespace

/*
 * Checks how a list of changeset items becomes a tree of folder and file nodes, and how a Qt item
 * model shows that tree. The first tests build trees and inspect them through the root, the
 * children maps and the node index, keyed by identifiers such as dir:a/b. The model tests go
 * through a fixture whose show() builds each tree from the previous tree's index, hands the root
 * to the model and records the row signals. That chaining matters: a reused root lets the model
 * update incrementally, whereas a new root makes it reset.
 */
#include "TSChangesetOutlineTree.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetOutlineModel.h"

#include <QAbstractItemModelTester>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Node = TSChangesetOutlineNode;
using Tree = TSChangesetOutlineTree;

QStringList outlineChildIdentifiers(const Node::Pointer &node)
{
    QStringList identifiers;
    for (const Node::Pointer &child : node->children())
        identifiers << child->identifier();
    return identifiers;
}

struct ComponentsRow
{
    const char *directory;
    QStringList components;
};

TEST(TSChangesetOutlineTree, DirectoryPathsSplitIntoOneFolderPerComponent)
{
    // Empty pieces between slashes are dropped, so a//b and /x/ gain no extra folders. A lone dot
    // yields no component at all, which puts its files directly under the root.
    const ComponentsRow rows[] = {
        {"x/", {"x"}}, {"/x/", {"x"}}, {"x", {"x"}}, {"a/b", {"a", "b"}}, {".", {}}, {"", {}}, {"a//b", {"a", "b"}},
    };
    for (const ComponentsRow &row : rows) {
        SCOPED_TRACE(row.directory);
        EXPECT_EQ(Tree::directoryComponents(QString::fromUtf8(row.directory)), row.components);
    }
    // A null string is a case of its own: it yields one component, the display name of the folder
    // for items without a path.
    EXPECT_EQ(Tree::directoryComponents(QString()), QStringList{QStringLiteral("Unknown Path")});
}

TEST(TSChangesetOutlineTree, ChildrenKeepTheOrderOfTheirFirstItemAndNeverResort)
{
    ChangesetFiles files;
    // c.txt creates folder a before d.txt is seen, so a keeps row 0 even though a/e.txt joins it
    // after d.txt. Inside a, folder b precedes e.txt for the same reason.
    const Tree tree
        = Tree::buildOutlineTreeFromItems({files.item("a/b/c.txt"), files.item("d.txt"), files.item("a/e.txt")}, {});
    EXPECT_EQ(outlineChildIdentifiers(tree.rootNode), (QStringList{"dir:a", "changesetItem:d.txt"}));
    const Node::Pointer a = tree.nodeIndex.value(QStringLiteral("dir:a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(outlineChildIdentifiers(a), (QStringList{"dir:a/b", "changesetItem:a/e.txt"}));
    const Node::Pointer b = tree.nodeIndex.value(QStringLiteral("dir:a/b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), QStringLiteral("b"));
    EXPECT_EQ(b->path(), QStringLiteral("a/b"));
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_EQ(outlineChildIdentifiers(b), QStringList{"changesetItem:a/b/c.txt"});
    const Node::Pointer c = tree.nodeIndex.value(QStringLiteral("changesetItem:a/b/c.txt"));
    EXPECT_TRUE(c->isFile());
    EXPECT_TRUE(c->path().isNull());
    EXPECT_EQ(c->name(), QStringLiteral("c.txt"));
    // Six entries: the root, the folders a and a/b, and the three files.
    EXPECT_EQ(tree.nodeIndex.size(), 6);
    EXPECT_EQ(tree.nodeForItem(c->item().get()), c);
    EXPECT_EQ(c->depth(), 2);
    EXPECT_EQ(a->depth(), 0);
}

TEST(TSChangesetOutlineTree, PathVariantsMeetInOneFolderAndDotIsTheRoot)
{
    ChangesetFiles files;
    // Three spellings of x lead to one folder, but only the folder lookup is normalised. A file's
    // identifier keeps the path as written, so ./four.txt still shows its dot.
    const Tree tree = Tree::buildOutlineTreeFromItems({files.item("x/one.txt"), files.item("/x/two.txt"),
                                                       files.item("x//three.txt"), files.item("./four.txt"),
                                                       files.item("five.txt")},
                                                      {});
    EXPECT_EQ(outlineChildIdentifiers(tree.rootNode),
              (QStringList{"dir:x", "changesetItem:./four.txt", "changesetItem:five.txt"}));
    EXPECT_EQ(tree.nodeIndex.value(QStringLiteral("dir:x"))->children().size(), 3);
}

TEST(TSChangesetOutlineTree, ItemsWithoutAPathShareTheUnknownPathFolder)
{
    ChangesetFiles files;
    const Item::Pointer first
        = Item::changesetItemWithLabel(QStringLiteral("one"), {files.resource("u/one")}, Item::Changed);
    const Item::Pointer second
        = Item::changesetItemWithLabel(QStringLiteral("two"), {files.resource("u/two")}, Item::Added);
    // The unknown folder takes the place of the first item that needs it, ahead of d.txt, and the
    // second such item joins it instead of starting another.
    const Tree tree = Tree::buildOutlineTreeFromItems({first, files.item("d.txt"), second}, {});
    EXPECT_EQ(outlineChildIdentifiers(tree.rootNode), (QStringList{"dir:<unknown>", "changesetItem:d.txt"}));
    const Node::Pointer unknown = tree.nodeIndex.value(Node::unknownPathDirectoryIdentifier());
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->path().isNull());
    EXPECT_EQ(unknown->name(), QStringLiteral("Unknown Path"));
    EXPECT_EQ(unknown->children().size(), 2);
    EXPECT_TRUE(tree.holdsUnknownPathDirectory());
}

TEST(TSChangesetOutlineTree, RepeatedIdentifiersAreNumbered)
{
    ChangesetFiles files;
    const Tree tree
        = Tree::buildOutlineTreeFromItems({files.item("same.txt"), files.item("same.txt"), files.item("same.txt")}, {});
    // The first item keeps the bare identifier and later ones are numbered in list order. Without
    // the suffix the three files would claim a single key in the node index.
    EXPECT_EQ(outlineChildIdentifiers(tree.rootNode),
              (QStringList{"changesetItem:same.txt", "changesetItem:same.txt#1", "changesetItem:same.txt#2"}));
}

TEST(TSChangesetOutlineTree, ARebuildReusesNodesAndNotesChangedLooks)
{
    ChangesetFiles files;
    const Item::Pointer staged = files.item("src/a.c");
    const Tree first = Tree::buildOutlineTreeFromItems({staged, files.item("src/b.c")}, {});
    const Item::Pointer restaged = std::make_shared<Item>(*staged);
    restaged->setStagedState(Item::Staged);
    const Item::Pointer sameLook = files.item("src/b.c");
    // Passing the first tree's index lets the build find nodes by identifier and give them the new
    // items. Both trees then share node objects, so the first tree's node for a.c holds the new
    // item too; the replaced one is kept in previousItems.
    const Tree second = Tree::buildOutlineTreeFromItems({restaged, sameLook}, first.nodeIndex);
    EXPECT_EQ(second.rootNode, first.rootNode);
    EXPECT_EQ(second.nodeIndex.value(QStringLiteral("dir:src")), first.nodeIndex.value(QStringLiteral("dir:src")));
    const Node::Pointer a = second.nodeIndex.value(QStringLiteral("changesetItem:src/a.c"));
    EXPECT_EQ(a, first.nodeIndex.value(QStringLiteral("changesetItem:src/a.c")));
    EXPECT_EQ(a->item(), restaged);
    // b.c also got a new item object, but one that looks the same, so it is not noted.
    EXPECT_EQ(second.pendingAppearanceChangeIdentifiers, QSet<QString>{"changesetItem:src/a.c"});
    EXPECT_EQ(second.previousItems.value(QStringLiteral("changesetItem:src/a.c")), staged);
    EXPECT_EQ(second.nodeIndex.value(QStringLiteral("changesetItem:src/b.c"))->item(), sameLook);
}

TEST(TSChangesetOutlineTree, AnEmptyListLeavesTheRootAlone)
{
    const Tree tree = Tree::buildOutlineTreeFromItems({}, {});
    EXPECT_TRUE(tree.rootNode->children().isEmpty());
    EXPECT_EQ(tree.nodeIndex.size(), 1);
    EXPECT_EQ(Tree::childrenIdentifierMapForNode(tree.rootNode.get()), (Tree::ChildrenIdentifierMap{{"/", {}}}));
    // A null node gives an empty map, unlike a root without children, which gives one entry with
    // an empty list.
    EXPECT_TRUE(Tree::childrenIdentifierMapForNode(nullptr).isEmpty());
}

TEST(TSChangesetOutlineTree, TheChildrenMapListsEveryNode)
{
    ChangesetFiles files;
    const Tree tree = Tree::buildOutlineTreeFromItems({files.item("a/b.txt"), files.item("c.txt")}, {});
    const Tree::ChildrenIdentifierMap expected{
        {"/", {"dir:a", "changesetItem:c.txt"}},
        {"dir:a", {"changesetItem:a/b.txt"}},
        {"changesetItem:a/b.txt", {}},
        {"changesetItem:c.txt", {}},
    };
    EXPECT_EQ(Tree::childrenIdentifierMapForNode(tree.rootNode.get()), expected);
}

// The model under Qt's model tester and a tree view, and the row changes it reports.
class TSChangesetOutlineModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler goes in before the tester is created, so warnings from its first look at the
        // model are caught. The list is static and outlives a test, hence the clearing.
        m_previousHandler = qInstallMessageHandler(&TSChangesetOutlineModelTest::collectWarning);
        warnings().clear();
        // In this mode the tester reports broken model rules as Qt warnings rather than ending the
        // process, and TearDown turns them into a test failure.
        tester = std::make_unique<QAbstractItemModelTester>(&model,
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        view.setModel(&model);
        // This signal comes while the model still has its old rows, so the numbers refer to the
        // state before the change. An entry such as "remove dir:a 2-2" holds the parent's
        // identifier and an inclusive row range.
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const QModelIndex &parent, int first, int last) {
                             changes << QStringLiteral("remove %1 %2-%3").arg(parentName(parent)).arg(first).arg(last);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                         [this](const QModelIndex &parent, int first, int last) {
                             changes << QStringLiteral("insert %1 %2-%3").arg(parentName(parent)).arg(first).arg(last);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset,
                         [this] { changes << QStringLiteral("reset"); });
    }
    void TearDown() override
    {
        tester.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    }
    QString parentName(const QModelIndex &parent) const
    {
        const Node *node = model.nodeForIndex(parent);
        return node ? node->identifier() : QStringLiteral("/");
    }
    // Builds from the items on the previous tree and shows it as an incremental update.
    void show(const QList<Item::Pointer> &items)
    {
        // The old tree's index is read before the assignment replaces it. Clearing changes
        // afterwards makes the list describe the latest call alone.
        tree = Tree::buildOutlineTreeFromItems(items, tree.nodeIndex);
        changes.clear();
        if (!model.shownRoot())
            model.reloadData(tree.rootNode);
        else
            model.applyIncrementalUpdate(tree.rootNode);
        view.expandAll();
        EXPECT_EQ(model.shownChildrenIdentifierMap(), Tree::childrenIdentifierMapForNode(tree.rootNode.get()));
    }
    // A Qt message handler is a plain function without user data, so it can reach static storage
    // but not the fixture's members.
    static QStringList &warnings()
    {
        static QStringList collected;
        return collected;
    }
    static void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings() << message;
    }

    ChangesetFiles files;
    TSChangesetOutlineModel model;
    QTreeView view;
    std::unique_ptr<QAbstractItemModelTester> tester;
    Tree tree;
    QStringList changes;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(TSChangesetOutlineModelTest, OneFileAddedInAFolderInsertsExactlyThatRow)
{
    const QList<Item::Pointer> before{files.item("a/one.txt"), files.item("a/two.txt"), files.item("b.txt")};
    show(before);
    EXPECT_EQ(changes, QStringList{"reset"});
    // three.txt comes last in the list but lands in folder a at row 2, behind one.txt and two.txt,
    // while b.txt keeps its row at the top level.
    show(before + QList<Item::Pointer>{files.item("a/three.txt")});
    EXPECT_EQ(changes, QStringList{"insert dir:a 2-2"});
}

TEST_F(TSChangesetOutlineModelTest, ANewFolderArrivesWithItsChildrenInOneBatch)
{
    const QList<Item::Pointer> before{files.item("a/one.txt")};
    show(before);
    show(before + QList<Item::Pointer>{files.item("n/m/x.txt"), files.item("n/y.txt")});
    // A parent reports one insertion for its whole run of new rows, from the top down: n at row 1,
    // then m and y.txt as rows 0-1 of n, then x.txt in m.
    EXPECT_EQ(changes, (QStringList{"insert / 1-1", "insert dir:n 0-1", "insert dir:n/m 0-0"}));
    const QModelIndex folder = model.indexForNode(tree.nodeIndex.value(QStringLiteral("dir:n/m")).get());
    EXPECT_EQ(model.rowCount(folder), 1);
}

TEST_F(TSChangesetOutlineModelTest, RemovalsComeFirstFromTheLastRowUpAndKeptRowsAreNotTouched)
{
    const Item::Pointer one = files.item("a/one.txt");
    const Item::Pointer two = files.item("a/two.txt");
    const Item::Pointer three = files.item("a/three.txt");
    const Item::Pointer four = files.item("a/four.txt");
    show({one, two, three, four, files.item("gone/x.txt")});
    const QPersistentModelIndex removedRow
        = model.indexForNode(tree.nodeIndex.value(QStringLiteral("changesetItem:a/three.txt")).get());
    const QPersistentModelIndex keptRow
        = model.indexForNode(tree.nodeIndex.value(QStringLiteral("changesetItem:a/four.txt")).get());
    show({two, four, files.item("a/new.txt")});
    // The rows of a start as one 0, two 1, three 2, four 3. Taking out row 2 before row 0 keeps
    // the remaining number valid. That leaves two 0 and four 1, so new.txt goes in at row 2.
    EXPECT_EQ(changes, (QStringList{"remove / 1-1", "remove dir:a 2-2", "remove dir:a 0-0", "insert dir:a 2-2"}));
    EXPECT_FALSE(removedRow.isValid());
    EXPECT_EQ(keptRow.row(), 1);
    EXPECT_EQ(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("two.txt"));
}

TEST_F(TSChangesetOutlineModelTest, AStagedStateChangeKeepsTheRow)
{
    const Item::Pointer item = files.item("a/one.txt");
    show({item});
    const QPersistentModelIndex row
        = model.indexForNode(tree.nodeIndex.value(QStringLiteral("changesetItem:a/one.txt")).get());
    const Item::Pointer staged = std::make_shared<Item>(*item);
    staged->setStagedState(Item::Staged);
    show({staged});
    // A changed look is not a row change: no removal or insertion is reported, the persistent
    // index survives, and the pending set names the row that looks different.
    EXPECT_TRUE(changes.isEmpty()) << changes.join(u',').toStdString();
    EXPECT_TRUE(row.isValid());
    EXPECT_TRUE(tree.pendingAppearanceChangeIdentifiers.contains(QStringLiteral("changesetItem:a/one.txt")));
}

TEST_F(TSChangesetOutlineModelTest, AFolderThatLeavesAndComesBackIsShownWhole)
{
    const QList<Item::Pointer> base{files.item("keep.txt")};
    show(base + QList<Item::Pointer>{files.item("d/e/f.txt")});
    show(base);
    // Removing d takes its whole subtree along in one report, whereas its return below is reported
    // level by level.
    EXPECT_EQ(changes, QStringList{"remove / 1-1"});
    show(base + QList<Item::Pointer>{files.item("d/e/g.txt")});
    EXPECT_EQ(changes, (QStringList{"insert / 1-1", "insert dir:d 0-0", "insert dir:d/e 0-0"}));
    show({});
    EXPECT_EQ(changes, QStringList{"remove / 0-1"});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TSChangesetOutlineModelTest, AnotherRootReloads)
{
    show({files.item("a.txt")});
    // An empty tree has no index to reuse, so the next build makes a new root. The model still
    // shows the old one, so show() takes the incremental path and the model itself falls back to a
    // reset.
    tree = Tree();
    show({files.item("b.txt")});
    EXPECT_EQ(changes, QStringList{"reset"});
}

} // namespace

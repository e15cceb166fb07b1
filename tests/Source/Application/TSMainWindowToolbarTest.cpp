/*
 * Checks how the main window's toolbar is put together and kept up to date. The first three tests
 * work on TSMainWindowToolbarComposition alone: lists of identifiers from the document and the
 * scope go in, and ordered lists come out. The fixture tests then give a ToolbarDocument to a
 * TSMainWindowController and look at the toolbar it installs, with ToolbarDocumentViewController
 * supplying lists and answers the test can change. Items are found by objectName, which holds
 * their identifier. The user defaults are shared, so SetUp and TearDown bring both preference keys
 * to a known state around each fixture test.
 */
#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentViewController.h"
#include "TSLMainWindowTitleView.h"
#include "TSLToolbar.h"
#include "TSLToolbarItem.h"
#include "TSMainWindowController.h"
#include "TSMainWindowToolbarComposition.h"
#include "TSScopeViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using Composition = TSMainWindowToolbarComposition;
using Kind = Composition::DocumentKind;

namespace {

const QString ToolbarTestTitle = Composition::TSToolbarMainWindowTitleItemIdentifier;
const QString ToolbarTestFlex = Composition::NSToolbarFlexibleSpaceItemIdentifier;
const QString ToolbarTestSeparator = Composition::NSToolbarSidebarTrackingSeparatorItemIdentifier;
const QString ToolbarTestCommitHistory = Composition::TSChangesetToolbarCommitHistoryItemIdentifier;

} // namespace

TEST(TSMainWindowToolbarComposition, ProvidersAndTitlePlacement)
{
    // The strings name their origin: D for the document, S for the scope, then L, C or T for
    // leading, center or trailing. Each expected row can thus be read as the order in which the
    // lists were joined.
    const Composition::Provided document{
        QStringLiteral("Centered"), {QStringLiteral("DL")}, {QStringLiteral("DC")}, {QStringLiteral("DT")}};
    const Composition::Provided scope{
        QString(), {QStringLiteral("SL")}, {QStringLiteral("SC")}, {QStringLiteral("ST")}};
    // Leading and center take the document before the scope, trailing the scope before the
    // document, so the document's items end up further out on both sides. In a merge the center
    // stays empty: its items move ahead of the trailing ones, and with the custom title the
    // leading items go there too, which gives DL, SL, DC, SC, ST, DT.
    const struct
    {
        const char *name;
        Kind kind;
        bool customTitle;
        QStringList leading, center, trailing;
    } rows[] = {
        {"merge with the custom title: the title alone leads, all else trails",
         Kind::Merge,
         true,
         {ToolbarTestTitle},
         {},
         {"DL", "SL", "DC", "SC", "ST", "DT"}},
        {"merge without the custom title: center items trail",
         Kind::Merge,
         false,
         {"DL", "SL"},
         {},
         {"DC", "SC", "ST", "DT"}},
        {"other document: the title and a flexible space lead",
         Kind::Other,
         true,
         {ToolbarTestTitle, ToolbarTestFlex, "DL", "SL"},
         {"DC", "SC"},
         {"ST", "DT"}},
        {"other document without the custom title", Kind::Other, false, {"DL", "SL"}, {"DC", "SC"}, {"ST", "DT"}},
        {"changeset without separator or commit history: the title first",
         Kind::Changeset,
         true,
         {ToolbarTestTitle, "DL", "SL"},
         {"DC", "SC"},
         {"ST", "DT"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Composition composed = Composition::compose(document, scope, row.kind, row.customTitle);
        EXPECT_EQ(composed.centered, QStringLiteral("Centered"));
        EXPECT_EQ(composed.leading, row.leading);
        EXPECT_EQ(composed.center, row.center);
        EXPECT_EQ(composed.trailing, row.trailing);
    }
}

TEST(TSMainWindowToolbarComposition, ChangesetTitleFollowsTheSidebarSeparatorOrTheCommitHistory)
{
    // The separator wins over the commit history, and only without either does the title come
    // first. In the first row the title is already in the given list, after Filter; it must be
    // moved behind the separator and not appear twice.
    const struct
    {
        const char *name;
        QStringList leading, expected;
    } rows[] = {
        {"after the separator",
         {ToolbarTestCommitHistory, ToolbarTestSeparator, "Filter", ToolbarTestTitle},
         {ToolbarTestCommitHistory, ToolbarTestSeparator, ToolbarTestTitle, "Filter"}},
        {"after the commit history",
         {"Back", ToolbarTestCommitHistory, "Filter"},
         {"Back", ToolbarTestCommitHistory, ToolbarTestTitle, "Filter"}},
        {"first", {"Back", "Filter"}, {ToolbarTestTitle, "Back", "Filter"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Composition composed = Composition::compose({QString(), row.leading, {}, {}}, {}, Kind::Changeset, true);
        EXPECT_EQ(composed.leading, row.expected);
    }
}

TEST(TSMainWindowToolbarComposition, ItemOrderAndPlacement)
{
    const Composition merge
        = Composition::compose({QStringLiteral("Info"), {}, {QStringLiteral("C")}, {}}, {}, Kind::Merge, true);
    // itemIdentifiers puts Info right after the title; placedItemIdentifiers adds a second
    // flexible space in front of it, and having space on both sides is what centers Info.
    EXPECT_EQ(merge.itemIdentifiers(true), QStringList({ToolbarTestTitle, "Info", ToolbarTestFlex, "C"}));
    EXPECT_EQ(merge.placedItemIdentifiers(),
              QStringList({ToolbarTestTitle, ToolbarTestFlex, "Info", ToolbarTestFlex, "C"}));

    const Composition comparison = Composition::compose({QString(), {}, {"C"}, {"T"}}, {}, Kind::Other, true);
    EXPECT_EQ(comparison.itemIdentifiers(false), QStringList({ToolbarTestTitle, ToolbarTestFlex, "C", "T"}));
    // With no centered item, the space that follows the title already pushes C and T to the end,
    // so placing adds no other.
    EXPECT_EQ(comparison.placedItemIdentifiers(), QStringList({ToolbarTestTitle, ToolbarTestFlex, "C", "T"}));

    // Trailing items stand at the trailing end even without a flexible space of their own.
    const Composition plain = Composition::compose({QString(), {"L"}, {}, {"T"}}, {}, Kind::Other, false);
    EXPECT_EQ(plain.placedItemIdentifiers(), QStringList({"L", ToolbarTestFlex, "T"}));
}

// Names the lists a test sets and answers validation of its own items.
class ToolbarDocumentViewController : public TSDocumentViewController
{
    Q_OBJECT
public:
    QStringList leading{QStringLiteral("TSToolbarLeadingTestItem")};
    QStringList center{QStringLiteral("TSToolbarCenterTestItem")};
    QStringList trailing{TSLToolbar::TSToolbarFileShelfItemIdentifier};
    bool answer = true;
    QStringList toolbarLeadingItemIdentifiers(QToolBar *) const override { return leading; }
    QStringList toolbarCenterItemIdentifiers(QToolBar *) const override { return center; }
    QStringList toolbarTrailingItemIdentifiers(QToolBar *) const override { return trailing; }
    QAction *toolbarItemForItemIdentifier(QToolBar *, const QString &identifier) override
    {
        // value(0) gives an empty string for an empty list, where first() must not be called. Null
        // for any other identifier leaves the item to the window controller, which makes the file
        // info and paste items itself.
        if (identifier != leading.value(0))
            return nullptr;
        // Made without a parent, so whoever asks for the item has to take care of it;
        // ItemsForIdentifiers puts it in a unique_ptr.
        auto *item = new QAction(QStringLiteral("Leading"));
        // The name is how items are recognised later, both by installedItem and when validation
        // decides whom to ask.
        item->setObjectName(identifier);
        return item;
    }
    // Q_INVOKABLE makes the method callable by name through the meta-object system, which needs
    // Q_OBJECT in the class and the .moc include at the end.
    Q_INVOKABLE bool validateToolbarItem(QAction *) { return answer; }
};

class ToolbarDocument : public TSDocument
{
    Q_OBJECT
public:
    ToolbarDocument()
        : controller(new ToolbarDocumentViewController)
    {
        windows().setDocumentViewController(controller);
    }
    ToolbarDocumentViewController *controller;
    bool empty = false;
    bool isEmptyDocument() const override { return empty; }
    QString ourDocumentDisplayName() const override { return QStringLiteral("Toolbar"); }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
};

class TSMainWindowToolbarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the key the custom title is on, which the title tests rely on; reader view is
        // switched off outright so that the toolbar starts visible.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
        PLUserDefaults::standardUserDefaults().setObject(false, TSScopeViewController::TSReaderViewUserDefaultsKey);
    }
    void TearDown() override
    {
        // The document goes first: the controller reacts to changes of these preferences at once,
        // so removing the keys while it is still set could update its toolbar again.
        controller.setDocument(nullptr);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
    }

    QAction *installedItem(const QString &identifier) const
    {
        const TSLToolbar *toolbar = controller.installedToolbar();
        // With no toolbar installed the loop runs over an empty list, so the result is null just
        // as for an identifier that is not found.
        for (QAction *item : toolbar ? toolbar->actions() : QList<QAction *>()) {
            if (item->objectName() == identifier)
                return item;
        }
        return nullptr;
    }

    // Declared before the controller so that it is destroyed after it.
    ToolbarDocument document;
    TSMainWindowController controller;
};

TEST_F(TSMainWindowToolbarTest, ShowsTheTitleItemFirstAboveTheContent)
{
    controller.setDocument(&document);
    TSLToolbar *toolbar = controller.installedToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->identifier(), TSMainWindowController::TSDefaultToolbarIdentifier);
    EXPECT_EQ(controller.window()->layout()->indexOf(toolbar), 0);
    EXPECT_EQ(controller.window()->layout()->indexOf(document.controller->view()), 1);
    ASSERT_FALSE(toolbar->actions().isEmpty());
    EXPECT_EQ(toolbar->actions().first()->objectName(), ToolbarTestTitle);
    EXPECT_EQ(controller.mainWindowTitleView()->parentWidget(), toolbar);
    EXPECT_NE(installedItem(QStringLiteral("TSToolbarLeadingTestItem")), nullptr);
    EXPECT_NE(installedItem(TSLToolbar::TSToolbarFileShelfItemIdentifier), nullptr);

    // The title item is as wide as the title wants, at least 100 wide, and exactly as high.
    TSLToolbarItem *titleItem = controller.mainWindowTitleToolbarItem();
    ASSERT_NE(titleItem, nullptr);
    const QSize ideal = controller.mainWindowTitleView()->idealContentSize();
    EXPECT_EQ(titleItem->minSize(), QSize(TSLMainWindowTitleView::MinimumWidth, ideal.height()));
    EXPECT_EQ(titleItem->maxSize(), ideal);
}

TEST_F(TSMainWindowToolbarTest, KeepsTheSameToolbarWhileTheCompositionStaysTheSame)
{
    controller.setDocument(&document);
    QPointer<TSLToolbar> shown = controller.installedToolbar();
    ASSERT_TRUE(shown);
    // Nothing changed in the lists, so the installed toolbar stays, although windowToolbar() now
    // returns another one. The two are the same again after the center list grows and the new
    // toolbar is put in.
    controller.updateWindowToolbar();
    EXPECT_EQ(controller.installedToolbar(), shown.data());
    EXPECT_NE(controller.windowToolbar(), shown.data());

    document.controller->center << TSLToolbar::TSToolbarFilesInfoIdentifier;
    controller.updateWindowToolbar();
    EXPECT_NE(controller.installedToolbar(), shown.data());
    EXPECT_EQ(controller.installedToolbar(), controller.windowToolbar());
    // The title moved over with the toolbar.
    EXPECT_EQ(controller.mainWindowTitleView()->parentWidget(), controller.installedToolbar());
    // Carries out pending deleteLater calls: the old toolbar is gone afterwards, which the
    // QPointer shows, while the title view survives because it was moved to the new toolbar first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
    ASSERT_NE(controller.mainWindowTitleView(), nullptr);
}

TEST_F(TSMainWindowToolbarTest, ReaderModeHidesTheToolbarWithoutRebuildingIt)
{
    controller.setDocument(&document);
    TSLToolbar *shown = controller.installedToolbar();
    PLUserDefaults::standardUserDefaults().setObject(true, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_EQ(controller.installedToolbar(), shown);
    // isHidden tells whether the toolbar itself was hidden and holds even if the window is not on
    // screen, where isVisible would be false in either case.
    EXPECT_TRUE(shown->isHidden());
    PLUserDefaults::standardUserDefaults().setObject(false, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_EQ(controller.installedToolbar(), shown);
    EXPECT_FALSE(shown->isHidden());
}

TEST_F(TSMainWindowToolbarTest, WithoutTheCustomTitleThereIsNoTitleItem)
{
    PLUserDefaults::standardUserDefaults().setObject(false,
                                                     TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
    controller.setDocument(&document);
    EXPECT_EQ(controller.mainWindowTitleView(), nullptr);
    EXPECT_EQ(installedItem(ToolbarTestTitle), nullptr);
    EXPECT_FALSE(controller.toolbarDefaultItemIdentifiers().contains(ToolbarTestTitle));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Toolbar"));

    // Removing the key brings the title back.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
    EXPECT_NE(installedItem(ToolbarTestTitle), nullptr);
    EXPECT_NE(controller.mainWindowTitleView(), nullptr);
}

TEST_F(TSMainWindowToolbarTest, AnEmptyDocumentWithoutContentLosesItsToolbar)
{
    controller.setDocument(&document);
    ASSERT_NE(controller.installedToolbar(), nullptr);
    // Both conditions are set before the update: the document reports itself empty and its view
    // controller is gone.
    document.empty = true;
    document.windows().setDocumentViewController(nullptr);
    controller.updateWindowToolbar();
    EXPECT_EQ(controller.installedToolbar(), nullptr);
}

TEST_F(TSMainWindowToolbarTest, ItemsForIdentifiers)
{
    controller.setDocument(&document);
    TSLToolbar *toolbar = controller.installedToolbar();
    // An empty action means the row makes no claim about it. An unknown identifier that starts
    // with TSToolbar still expects an item, while SomethingElse must give null.
    const struct
    {
        QString identifier;
        bool expectsItem;
        QByteArray action;
    } rows[] = {
        {QStringLiteral("TSToolbarLeadingTestItem"), true, {}},
        {TSLToolbar::TSToolbarFilesInfoIdentifier, true, "toggleFileProperties"},
        {TSLToolbar::TSToolbarPasteItemIdentifier, true, "paste"},
        {QStringLiteral("TSToolbarUnknownItem"), true, {}},
        {QStringLiteral("SomethingElse"), false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.identifier.toStdString());
        std::unique_ptr<QAction> item(controller.toolbarItemForItemIdentifier(toolbar, row.identifier));
        EXPECT_EQ(item != nullptr, row.expectsItem);
        auto *windowItem = qobject_cast<TSLWindowToolbarItem *>(item.get());
        if (!row.action.isEmpty()) {
            ASSERT_NE(windowItem, nullptr);
            EXPECT_EQ(windowItem->actionName(), row.action);
        }
    }
    std::unique_ptr<QAction> filesInfo(
        controller.toolbarItemForItemIdentifier(toolbar, TSLToolbar::TSToolbarFilesInfoIdentifier));
    // The target differs by item: file properties go to the window controller, paste to the
    // document.
    EXPECT_EQ(qobject_cast<TSLWindowToolbarItem *>(filesInfo.get())->target(), &controller);
    std::unique_ptr<QAction> paste(
        controller.toolbarItemForItemIdentifier(toolbar, TSLToolbar::TSToolbarPasteItemIdentifier));
    EXPECT_EQ(qobject_cast<TSLWindowToolbarItem *>(paste.get())->target(), &document);
}

TEST_F(TSMainWindowToolbarTest, ValidationGoesToTheDocumentViewControllerForItsLeadingAndTrailingItems)
{
    controller.setDocument(&document);
    document.controller->answer = true;
    // Bare actions with nothing but a name are enough, because validation is routed by objectName.
    QAction leading, center, trailing;
    leading.setObjectName(QStringLiteral("TSToolbarLeadingTestItem"));
    center.setObjectName(QStringLiteral("TSToolbarCenterTestItem"));
    trailing.setObjectName(TSLToolbar::TSToolbarFileShelfItemIdentifier);
    EXPECT_TRUE(controller.validateToolbarItem(&leading));
    EXPECT_TRUE(controller.validateToolbarItem(&trailing));
    // Center items go to the scope's loading controller, and there is none.
    EXPECT_FALSE(controller.validateToolbarItem(&center));
    // Turning the answer round shows that the result comes from the document's view controller and
    // is not a fixed true.
    document.controller->answer = false;
    EXPECT_FALSE(controller.validateToolbarItem(&leading));
}

#include "TSMainWindowToolbarTest.moc"

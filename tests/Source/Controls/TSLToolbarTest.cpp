/*
 * Checks the toolbar items a factory makes from identifiers, how they are enabled by asking their
 * receiver, and how a toolbar treats its modes and borrowed views. An item holds a target and the
 * name of an action; validate() puts a question to the target, and the item may apply the answer
 * to itself and its view. The two receiver classes count these calls and give fixed answers. They
 * declare Q_OBJECT in a .cpp file, so the generated moc code has to be included at the end.
 */
#include "TSLToolbar.h"
#include "TSLFilesInfoToolbarItem.h"
#include "TSLToolbarItem.h"
#include "TSLWindowToolbarItem.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

// Receives "toggleFileProperties" and answers its validation as a test sets it.
class FilesInfoReceiver : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the method callable by its name at run time; the name has to match the
    // item's action name exactly.
    Q_INVOKABLE void toggleFileProperties(QObject *sender) { ++toggles; }
    Q_INVOKABLE bool validateToolbarItem(QAction *item)
    {
        ++validations;
        return answer;
    }

    // Tests change this between calls of validate(); as a plain field it notifies nobody, so an
    // item learns of the change only when it asks again.
    bool answer = true;
    int toggles = 0;
    int validations = 0;
};

// Answers validation through the general user-interface question only.
class InterfaceValidatingReceiver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void toggleFileProperties(QObject *sender) { }
    // Refuses every time and counts, so a test can tell a refusal from a question that was never
    // asked.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item)
    {
        ++validations;
        return false;
    }

    int validations = 0;
};

TEST(TSLToolbarTest, StandardItemsByIdentifier)
{
    // One row for each known identifier, with everything the factory must set. Texts may be
    // shared: both paste items read alike, and Add File and Add Folder even have the same action,
    // so only the identifier tells items apart. An empty label is expected where only a picture is
    // shown.
    const struct
    {
        // A reference is enough here because the identifiers are static members that outlive the
        // table.
        const QString &identifier;
        const char *label;
        const char *toolTip;
        const char *action;
        bool bordered;
        bool navigational;
        bool hasView;
    } rows[] = {
        {TSLToolbar::TSToolbarFileShelfItemIdentifier, "File Shelf", "Toggle File Shelf", "toggleFiles", true, false,
         false},
        {TSLToolbar::TSToolbarFileHistoryItemIdentifier, "History", "Toggle File History", "toggleFileHistory", true,
         false, false},
        {TSLToolbar::TSToolbarPixelInspectorItemIdentifier, "Pixel Comparison", "Toggle Pixel Comparison",
         "togglePixelInspector", true, false, false},
        {TSLToolbar::TSToolbarAddFileItemIdentifier, "Add File", "Add File", "addNewFile", true, false, false},
        {TSLToolbar::TSToolbarAddFolderItemIdentifier, "Add Folder", "Add Folder", "addNewFile", true, false, false},
        {TSLToolbar::TSToolbarPasteItemIdentifier, "Add from Clipboard", "Add from Clipboard", "paste", true, false,
         false},
        {TSLToolbar::TSToolbarPasteAsFileItemIdentifier, "Add from Clipboard", "Add from Clipboard", "pasteAsFile",
         true, false, false},
        {TSLToolbar::TSToolbarFilesInfoIdentifier, "Files Info", "Information about Current Files",
         "toggleFileProperties", true, false, true},
        {TSLToolbar::TSToolbarLogoItemIdentifier, "", "Tessellarium", "logoToolbarItemAction", false, true, true},
        {TSLToolbar::TSToolbarBackItemIdentifier, "", "Show All Repositories", "backButtonAction", true, true, false},
        {TSLToolbar::TSToolbarHomeItemIdentifier, "", "Back to Home", "navigateHome", true, false, false},
        {TSLToolbar::TSToolbarRevealInFinderIdentifier, "Reveal in File Manager", "Reveal in File Manager",
         "revealInFinder", true, false, false},
        {TSLToolbar::TSToolbarOpenInTerminalIdentifier, "Open in Terminal", "Open in Terminal", "openInTerminal", true,
         false, false},
        {TSLToolbar::TSToolbarNewFromClipboardItemIdentifier, "Add from Clipboard", "Add from Clipboard",
         "newDocumentFromClipboard", true, false, false},
    };
    // A bare QObject has none of the named action methods. That is enough, because the items are
    // only inspected and never triggered.
    QObject target;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.identifier.toStdString());
        // The caller owns the item it gets, hence the unique_ptr.
        std::unique_ptr<TSLWindowToolbarItem> item(TSLToolbar::toolbarItemForIdentifier(row.identifier, &target));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->itemIdentifier(), row.identifier);
        EXPECT_EQ(item->label(), QString::fromUtf8(row.label));
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(row.toolTip));
        EXPECT_EQ(item->actionName(), QByteArray(row.action));
        EXPECT_EQ(item->target(), &target);
        EXPECT_EQ(item->isBordered(), row.bordered);
        EXPECT_EQ(item->isNavigational(), row.navigational);
        EXPECT_EQ(item->view() != nullptr, row.hasView);
        // Every item shows a picture, on itself or on its view.
        if (auto *label = qobject_cast<QLabel *>(item->view()))
            EXPECT_FALSE(label->pixmap().isNull());
        else if (auto *button = qobject_cast<QAbstractButton *>(item->view()))
            EXPECT_FALSE(button->icon().isNull());
        else
            EXPECT_FALSE(item->icon().isNull());
    }
}

TEST(TSLToolbarTest, PasteItemsLookAlikeAndDifferInTheirAction)
{
    std::unique_ptr<TSLWindowToolbarItem> paste(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarPasteItemIdentifier, nullptr));
    std::unique_ptr<TSLWindowToolbarItem> pasteAsFile(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarPasteAsFileItemIdentifier, nullptr));
    // QIcon has no comparison of its own, so both icons are drawn at the same size and compared as
    // images.
    EXPECT_EQ(paste->icon().pixmap(20).toImage(), pasteAsFile->icon().pixmap(20).toImage());
    EXPECT_EQ(paste->label(), pasteAsFile->label());
    EXPECT_NE(paste->actionName(), pasteAsFile->actionName());
}

TEST(TSLToolbarTest, UnknownIdentifierCarriesOnlyItsIdentifier)
{
    QObject target;
    std::unique_ptr<TSLWindowToolbarItem> item(
        TSLToolbar::toolbarItemForIdentifier(QStringLiteral("TSToolbarSomethingElse"), &target));
    // An unknown identifier yields an item, not null, so callers get something to hold but nothing
    // that can act.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemIdentifier(), QStringLiteral("TSToolbarSomethingElse"));
    EXPECT_TRUE(item->icon().isNull());
    EXPECT_TRUE(item->label().isEmpty());
    // QAction answers toolTip() with its text when no tool tip was set, so either result means
    // that none was given.
    EXPECT_TRUE(item->toolTip().isEmpty() || item->toolTip() == item->text());
    EXPECT_TRUE(item->actionName().isEmpty());
    // The target passed in is dropped, since there is no action to send to it.
    EXPECT_EQ(item->target(), nullptr);
    EXPECT_EQ(item->view(), nullptr);
}

TEST(TSLToolbarTest, FilesInfoFollowsItsReceiversValidation)
{
    // The receiver is declared before the item and so outlives it, as the item refers to it
    // without owning it.
    FilesInfoReceiver receiver;
    std::unique_ptr<TSLWindowToolbarItem> item(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarFilesInfoIdentifier, &receiver));
    ASSERT_TRUE(qobject_cast<TSLFilesInfoToolbarItem *>(item.get()));
    auto *button = qobject_cast<QAbstractButton *>(item->view());
    ASSERT_TRUE(button);

    item->validate();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    // The refusal must reach both the item and the button in its view; disabling only the item
    // would leave a button that can still be clicked.
    receiver.answer = false;
    item->validate();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());

    receiver.answer = true;
    // This has to come before the click, because a disabled button ignores click() and the toggle
    // would not be counted.
    item->validate();
    button->click();
    EXPECT_EQ(receiver.toggles, 1);
}

TEST(TSLToolbarTest, FilesInfoWithoutValidatingReceiverIsDisabled)
{
    // No target and no window: nothing receives the action.
    std::unique_ptr<TSLWindowToolbarItem> orphan(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarFilesInfoIdentifier, nullptr));
    // With nobody to ask, the answer is no: the item and its view end up disabled rather than
    // keeping their former state.
    orphan->validate();
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_FALSE(orphan->view()->isEnabled());

    // A receiver that validates nothing.
    QObject silent;
    std::unique_ptr<TSLWindowToolbarItem> unvalidated(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarFilesInfoIdentifier, &silent));
    unvalidated->validate();
    EXPECT_FALSE(unvalidated->isEnabled());

    // The general question is asked when the toolbar question is not answered.
    InterfaceValidatingReceiver general;
    std::unique_ptr<TSLWindowToolbarItem> asked(
        TSLToolbar::toolbarItemForIdentifier(TSLToolbar::TSToolbarFilesInfoIdentifier, &general));
    asked->validate();
    // The count matters here: the item would also be disabled if it had asked nobody, as with the
    // silent receiver above.
    EXPECT_EQ(general.validations, 1);
    EXPECT_FALSE(asked->isEnabled());
}

TEST(TSLToolbarTest, ToolbarItemAsksButLeavesItsStateAlone)
{
    FilesInfoReceiver receiver;
    // The receiver refuses, yet the item has to stay enabled. Unlike the files info item, the
    // plain item puts the question and does not apply the answer to itself.
    receiver.answer = false;
    TSLToolbarItem item(QStringLiteral("TSToolbarMainWindowTitleItemIdentifier"));
    item.setTarget(&receiver);
    item.setActionName("toggleFileProperties");
    item.validate();
    EXPECT_EQ(receiver.validations, 1);
    EXPECT_TRUE(item.isEnabled());
}

TEST(TSLToolbarTest, OtherModesAreRefused)
{
    TSLToolbar toolbar(QStringLiteral("TSDefaultToolbarIdentifier"));
    EXPECT_EQ(toolbar.identifier(), QStringLiteral("TSDefaultToolbarIdentifier"));
    EXPECT_EQ(toolbar.toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Both ways of setting the style are tried, the toolbar's own setter and the one from
    // QToolBar, and each is checked at once so that neither can hide a change made by the other.
    for (Qt::ToolButtonStyle style :
         {Qt::ToolButtonTextOnly, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextUnderIcon}) {
        toolbar.setDisplayMode(style);
        EXPECT_EQ(toolbar.toolButtonStyle(), Qt::ToolButtonIconOnly);
        toolbar.setToolButtonStyle(style);
        EXPECT_EQ(toolbar.toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    toolbar.setSizeMode(TSLToolbar::SizeModeSmall);
    // The size is refused in the same way: after asking for small mode and 12 by 12 icons, both
    // the icon size and the reported mode are still the regular ones.
    toolbar.setIconSize(QSize(12, 12));
    EXPECT_EQ(toolbar.iconSize(), QSize(TSLToolbar::RegularIconSize, TSLToolbar::RegularIconSize));
    EXPECT_EQ(toolbar.sizeMode(), TSLToolbar::SizeModeRegular);
}

TEST(TSLToolbarTest, BorrowedViewOutlivesItsItemAndMovesToTheNextOne)
{
    // The QPointer turns null if the widget is deleted, so the checks below can tell whether an
    // item took the view with it.
    QPointer<QWidget> view = new QWidget;
    auto first = std::make_unique<TSLToolbarItem>(QStringLiteral("Title"));
    // Passing false leaves the ownership of the view with the test; the item only borrows it.
    first->setView(view, false);
    // The limits are given to the item but read back from the view once the item is in a toolbar.
    first->setMinSizeMaxSize(QSize(100, 30), QSize(240, 30));
    TSLToolbar firstToolbar(QStringLiteral("first"));
    firstToolbar.addAction(first.get());
    EXPECT_EQ(view->parentWidget(), &firstToolbar);
    EXPECT_EQ(view->minimumSize(), QSize(100, 30));
    EXPECT_EQ(view->maximumSize(), QSize(240, 30));

    auto second = std::make_unique<TSLToolbarItem>(QStringLiteral("Title"));
    second->setView(view, false);
    TSLToolbar secondToolbar(QStringLiteral("second"));
    // Adding the second item moves the view out of the first toolbar while the first item still
    // exists and still refers to it.
    secondToolbar.addAction(second.get());
    // The first item goes while the view already sits in the second toolbar, and its cleanup must
    // not pull the view out from there.
    first.reset();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), &secondToolbar);
    second.reset();
    ASSERT_TRUE(view);
    // The last borrower hands the view back without a parent, so no toolbar will delete it and the
    // test has to do so itself.
    EXPECT_EQ(view->parentWidget(), nullptr);
    delete view;
}

#include "TSLToolbarTest.moc"

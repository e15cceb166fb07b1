/*
 * Checks what a main window shows in its tab and behind its content: the accessory with its symbol
 * and resource count, the blended background colours, and how accessories and key state move
 * through a tab group. The accessory tests pass a KindDocument to updateFor and read the widgets
 * back. The window tests order TSMainWindow objects front, since that is what joins them into a
 * TSMainWindowTabGroup. Tests that touch the application palette or the shared document controller
 * reset them before they end, because later tests use the same ones.
 */
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLMainWindowTabAccessoryViewController.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"
#include "TSResourceManager.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A document of a chosen kind with no view of its own.
class KindDocument : public TSDocument
{
public:
    int type = OtherType;
    QString ourDocumentDisplayName() const override { return QStringLiteral("Kind"); }
    int documentType() const override { return type; }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &,
                           std::function<void(int)> completion) override
    {
        completion(0);
    }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
};

TEST(TSLMainWindowTabAccessory, EachDocumentTypeHasItsSymbol)
{
    // The last two rows use bare numbers: 7 and -1 must give the same symbol and description as
    // OtherType, so an unexpected kind still gets an icon.
    const struct
    {
        int type;
        const char *symbol;
        const char *description;
    } rows[] = {{TSDocument::TextType, "doc.fill", "Text"},
                {TSDocument::ImageType, "photo.fill", "Image"},
                {TSDocument::FolderType, "folder.fill", "Folder"},
                {TSDocument::ChangesetType, "doc.fill", "Changeset"},
                {TSDocument::OtherType, "arrow.down.circle", "empty"},
                {7, "arrow.down.circle", "empty"},
                {-1, "arrow.down.circle", "empty"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        KindDocument document;
        document.type = row.type;
        TSLMainWindowTabAccessoryViewController accessory;
        accessory.updateFor(&document);
        EXPECT_EQ(accessory.symbolName(), QLatin1String(row.symbol));
        EXPECT_EQ(accessory.iconView()->accessibleName(), QLatin1String(row.description));
        // Every symbol draws, with the icon theme or without it.
        EXPECT_FALSE(accessory.iconView()->pixmap().isNull());
    }
}

TEST(TSLMainWindowTabAccessory, CountShowsOnlyWhenThereAreResources)
{
    const struct
    {
        qsizetype count;
        const char *text;
    } rows[] = {{0, ""}, {1, "1"}, {2, "2"}, {12, "12"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        const QString text = TSLMainWindowTabAccessoryViewController::resourceCountText(row.count);
        EXPECT_EQ(text, QLatin1String(row.text));
        // A null QString equals an empty one in the comparison above, so the row for 0 would pass
        // with either. This line holds the function to an empty string that is not null.
        EXPECT_FALSE(text.isNull());
    }
}

TEST(TSLMainWindowTabAccessory, ShowsTheDocumentsResourceCount)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("one.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\n");
    file.close();

    KindDocument document;
    document.type = TSDocument::TextType;
    TSLMainWindowTabAccessoryViewController accessory;
    accessory.updateFor(&document);
    EXPECT_EQ(accessory.resourceCountLabel()->text(), QString());
    document.addTSResources(
        TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(path)}, false, 0));
    accessory.updateFor(&document);
    EXPECT_EQ(accessory.resourceCountLabel()->text(), QStringLiteral("1"));
    // The resources came from the shared manager, which outlives this test, so the document gives
    // them up while the temporary file still exists.
    document.removeAllTSResources();
}

TEST(TSLMainWindowTabAccessory, NoDocumentChangesNothing)
{
    KindDocument document;
    document.type = TSDocument::ImageType;
    TSLMainWindowTabAccessoryViewController accessory;
    accessory.updateFor(&document);
    accessory.updateFor(nullptr);
    EXPECT_EQ(accessory.symbolName(), QStringLiteral("photo.fill"));
    EXPECT_EQ(accessory.iconView()->accessibleName(), QStringLiteral("Image"));
}

// The most opaque pixel of the picture.
int highestAlpha(const QPixmap &picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // A null picture has no pixels to visit, so the result is 0; otherwise it lies between 0 and
    // 255.
    int highest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            highest = std::max(highest, qAlpha(image.pixel(x, y)));
    return highest;
}

TEST(TSLMainWindowTabAccessory, InactiveWindowsDrawItAtHalfOpacity)
{
    KindDocument document;
    document.type = TSDocument::TextType;
    TSLMainWindowTabAccessoryViewController accessory;
    accessory.updateFor(&document);
    QWidget window;
    const int opaqueIcon = highestAlpha(accessory.iconView()->pixmap());
    const QColor text = accessory.view()->palette().color(QPalette::WindowText);
    // Guards the comparison below: with a faint icon, say alpha 4, full and half strength differ
    // by 2 and both would pass the tolerance of 2.
    ASSERT_GT(opaqueIcon, 200);
    // Going inactive, active and inactive again shows that each change starts from the full
    // picture. With an alpha of 255 the passes expect 127, 255 and 127; dimming the previous
    // result further would not get back to 255.
    for (const bool active : {false, true, false}) {
        SCOPED_TRACE(active);
        accessory.updateAppearanceForWindow(&window, active);
        // Without an effect: the bar would draw each tab's accessory into an image of its own.
        EXPECT_EQ(accessory.view()->graphicsEffect(), nullptr);
        EXPECT_DOUBLE_EQ(accessory.opacity(), active ? 1.0 : 0.5);
        EXPECT_NEAR(highestAlpha(accessory.iconView()->pixmap()), active ? opaqueIcon : opaqueIcon / 2, 2);
        EXPECT_NEAR(accessory.resourceCountLabel()->palette().color(QPalette::WindowText).alphaF(),
                    active ? text.alphaF() : text.alphaF() / 2, 0.01);
    }
}

TEST(TSTheme, BlendsEachComponentTowardsTheOther)
{
    // The fraction is the share of the second colour, applied to each component. Half way from
    // (200, 100, 0) to (0, 0, 200) gives 100, 50 and 100, and alpha from 0 to 255 gives 127.5,
    // rounded to 128. Fractions outside 0 to 1 act as the nearer end: 3.0 gives plain white, -1.0
    // the unchanged first colour.
    const struct
    {
        const char *name;
        QColor from;
        double fraction;
        QColor to;
        QColor expected;
    } rows[] = {
        {"none of the other", QColor(200, 100, 50), 0.0, Qt::black, QColor(200, 100, 50)},
        {"all of the other", QColor(200, 100, 50), 1.0, QColor(10, 20, 30), QColor(10, 20, 30)},
        {"half way", QColor(200, 100, 0), 0.5, QColor(0, 0, 200), QColor(100, 50, 100)},
        {"alpha too", QColor(0, 0, 0, 0), 0.5, QColor(0, 0, 0, 255), QColor(0, 0, 0, 128)},
        {"fractions beyond one clamp", QColor(200, 100, 50), 3.0, Qt::white, Qt::white},
        {"fractions below zero clamp", QColor(200, 100, 50), -1.0, Qt::white, QColor(200, 100, 50)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QColor blended = blendedColor(row.from, row.fraction, row.to);
        // Compares 8-bit values, since QColor keeps finer components and == would tell 127.5 from
        // 128.
        EXPECT_EQ(blended.rgba(), row.expected.rgba()) << qPrintable(blended.name(QColor::HexArgb));
    }
}

TEST(TSTheme, KeyWindowBackgroundIsDarkenedThenTintedWithTheAccent)
{
    // For the orange accent, red is 40 * 0.98 = 39.2, and 3 % of the way to 255 adds about 6.5,
    // which gives 46. Green moves from 39.2 towards 128 and gives 42, blue towards 0 and gives 38.
    const struct
    {
        const char *name;
        QColor window;
        QColor accent;
        QColor expected;
    } rows[] = {
        // 255 * 0.98 = 249.9, then 3 % of the way to the accent.
        {"light with a blue accent", Qt::white, QColor(0, 0, 255), QColor(242, 242, 250)},
        {"light with a grey accent", QColor(240, 240, 240), QColor(128, 128, 128), QColor(232, 232, 232)},
        {"dark with an orange accent", QColor(40, 40, 40), QColor(255, 128, 0), QColor(46, 42, 38)},
        {"black stays black but for the accent", Qt::black, QColor(100, 200, 0), QColor(3, 6, 0)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::Highlight, row.accent);
        const QColor color = customWindowBackgroundColor(palette);
        EXPECT_EQ(color.rgb(), row.expected.rgb()) << qPrintable(color.name());
    }
}

TEST(TSMainWindowBackground, FollowsTheApplicationsPalette)
{
    // The window exists before the palette changes, so it has to follow the change and cannot just
    // pick up the new colour when built.
    TSMainWindow window;
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    // Widgets hear of a new application palette from the event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.backgroundColor(), QColor(30, 30, 30));
    // Restores the palette shared by the whole process, and at the same time lets the test check
    // that the window follows back.
    QApplication::setPalette(original);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.backgroundColor(), original.color(QPalette::Window));
}

TEST(TSMainWindowFront, ItsDocumentBecomesTheMostRecentlyUsedOne)
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    KindDocument earlier;
    KindDocument shown;
    documents.setMostRecentlyUsedStillExistingDocument(&earlier);

    TSMainWindow alone;
    alone.makeKeyAndOrderFront();
    EXPECT_EQ(documents.mostRecentlyUsedStillExistingDocument(), &earlier);

    TSMainWindowController controller;
    controller.setDocument(&shown);
    controller.mainWindow()->makeKeyAndOrderFront();
    EXPECT_EQ(documents.mostRecentlyUsedStillExistingDocument(), &shown);
    controller.setDocument(nullptr);
    // The shared controller outlives both documents, which live on the stack, so its entry is
    // cleared before they are destroyed.
    documents.setMostRecentlyUsedStillExistingDocument(nullptr);
}

// A tabbable window with its own accessory. Each one uses the same tabbing identifier, so the
// second one ordered front joins the first in a group.
struct TabWindow
{
    std::unique_ptr<TSMainWindow> window = std::make_unique<TSMainWindow>();
    // Has no parent until the constructor hands it to the window, which then becomes its parent
    // and owner.
    QWidget *accessory = new QWidget;
    explicit TabWindow(const QString &title)
    {
        window->setTabbingIdentifier(QStringLiteral("text"));
        window->setWindowTitle(title);
        window->setTabAccessoryView(accessory);
        window->resize(400, 300);
    }
};

TEST(TSMainWindowTabs, EachTabShowsItsWindowsAccessoryAndGivesItBack)
{
    TabWindow first(QStringLiteral("one"));
    TabWindow second(QStringLiteral("two"));
    QPointer<QWidget> firstAccessory = first.accessory;
    QPointer<QWidget> secondAccessory = second.accessory;
    EXPECT_EQ(first.accessory->parentWidget(), first.window.get());
    EXPECT_FALSE(first.accessory->isVisibleTo(first.window.get()));

    first.window->makeKeyAndOrderFront();
    second.window->makeKeyAndOrderFront();
    TSMainWindowTabGroup *group = second.window->tabGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->tabBar()->tabButton(0, QTabBar::RightSide), first.accessory);
    EXPECT_EQ(group->tabBar()->tabButton(1, QTabBar::RightSide), second.accessory);
    EXPECT_TRUE(second.accessory->isVisible());

    // A new accessory replaces the old one in the tab; the old goes back to its window.
    auto *replacement = new QWidget;
    second.window->setTabAccessoryView(replacement);
    EXPECT_EQ(group->tabBar()->tabButton(1, QTabBar::RightSide), replacement);
    EXPECT_EQ(second.accessory->parentWidget(), second.window.get());

    // One window is left, so the group is dissolved. A tab bar owns the button widgets set on it,
    // so each accessory must be back with its window before the bar is deleted.
    second.window->close();
    // No event loop runs here, so pending deleteLater calls are carried out by hand; the QPointers
    // are checked only after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(firstAccessory && secondAccessory);
    EXPECT_EQ(firstAccessory->parentWidget(), first.window.get());
    EXPECT_EQ(replacement->parentWidget(), second.window.get());
    EXPECT_FALSE(firstAccessory->isVisibleTo(first.window.get()));
}

TEST(TSMainWindowTabs, OnlyTheSelectedTabOfTheActiveWindowIsKey)
{
    TabWindow first(QStringLiteral("one"));
    TabWindow second(QStringLiteral("two"));
    first.window->makeKeyAndOrderFront();
    second.window->makeKeyAndOrderFront();
    TSMainWindowTabGroup *group = second.window->tabGroup();
    ASSERT_NE(group, nullptr);
    group->activateWindow();
    // Activation arrives asynchronously from the window system, and the key checks below need the
    // group to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(group));

    const QPalette palette = QApplication::palette();
    const QColor key = customWindowBackgroundColor(palette);
    const QColor plain = palette.color(QPalette::Window);
    // If both colours were equal, the background checks below could not tell a key window from
    // another.
    ASSERT_NE(key, plain);
    for (TSMainWindow *selected : {second.window.get(), first.window.get()}) {
        group->selectWindow(selected);
        TSMainWindow *other = selected == first.window.get() ? second.window.get() : first.window.get();
        EXPECT_TRUE(selected->isKeyWindow());
        EXPECT_FALSE(other->isKeyWindow());
        EXPECT_EQ(selected->backgroundColor(), key);
        EXPECT_EQ(other->backgroundColor(), plain);
    }
}

} // namespace

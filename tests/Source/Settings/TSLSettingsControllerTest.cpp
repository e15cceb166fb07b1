/*
 * Checks which panes the settings controller offers, how its window is opened, replaced and
 * closed, how a window fits its height to the selected pane, and what the analytics summary
 * contains. The controller tests read pane lists or open windows through the controller, while the
 * window tests build TSLSettingsWindow directly from small hand-made panes. These are real
 * widgets, so the tests deliver Qt events by hand wherever a deferred deletion or a new layout has
 * to take effect before the next check.
 */
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSLTextEditorHelper.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the panes, so one list comparison covers both which panes are present and
// where they stand.
QStringList identifiers(const QList<TSLSettingsPane> &panes)
{
    QStringList list;
    for (const TSLSettingsPane &pane : panes)
        list.append(pane.identifier);
    return list;
}

const QStringList standard = {"General", "Git", "Text", "Images", "Folders", "Files", "Privacy"};

TEST(TSLSettingsControllerTest, PaneListsFollowTheDebugFlagAndAlt)
{
    struct Row
    {
        bool debug;
        bool alternate;
        QStringList added;
    };
    // Extra panes appear when exactly one of the two flags is set: Alt alone adds Advanced, debug
    // alone adds Advanced and Development, and both together give the standard list again.
    const Row rows[] = {
        {false, false, {}},
        {false, true, {"Advanced"}},
        {true, false, {"Advanced", "Development"}},
        {true, true, {}},
    };
    const TSLSettingsController controller;
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "debug " << row.debug << " alt " << row.alternate);
        EXPECT_EQ(identifiers(controller.panes(row.debug, row.alternate)), standard + row.added);
    }
}

TEST(TSLSettingsControllerTest, PanesCarryTheirTitlesAndSymbols)
{
    const TSLSettingsController controller;
    // Debug without Alt gives the longest list, nine panes, so the optional ones are covered too.
    // The pane identified as Development carries the title Develop.
    const QList<TSLSettingsPane> panes = controller.panes(true, false);
    QStringList titles;
    QStringList symbols;
    for (const TSLSettingsPane &pane : panes) {
        titles.append(pane.title);
        symbols.append(pane.symbolName);
    }
    EXPECT_EQ(titles,
              (QStringList{"General", "Git", "Text", "Images", "Folders", "Files", "Privacy", "Advanced", "Develop"}));
    EXPECT_EQ(symbols,
              (QStringList{"gearshape", "git.logo", "Document/text.compare", "Document/image.compare",
                           "Document/folder.compare", "internaldrive", "hand.raised", "gearshape.2", "hammer"}));
}

// Gives each test a controller of its own and closes whatever window the test left open, while
// that controller still exists.
class TSLSettingsWindowFlowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (TSLSettingsWindow *window = controller.settingsWindow())
            window->close();
        // No event loop runs between tests, so deletions posted by closing a window are carried
        // out here, before the controller member is destroyed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TSLSettingsController controller;
};

TEST_F(TSLSettingsWindowFlowTest, AnOpenWindowIsOnlyBroughtForward)
{
    controller.showSettingsWindow(nullptr, true);
    TSLSettingsWindow *window = controller.settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->paneIdentifiers(), (standard + QStringList{"Advanced", "Development"}));
    EXPECT_EQ(window->selectedPaneIdentifier(), QStringLiteral("General"));
    EXPECT_TRUE(window->toolbar()->isVisible());

    // The flag differs from the first call, but an open window is kept as it is: same pointer, and
    // still the nine panes it was built with.
    controller.showSettingsWindow(nullptr, false);
    EXPECT_EQ(controller.settingsWindow(), window);
    EXPECT_EQ(window->paneIdentifiers().size(), 9);
}

TEST_F(TSLSettingsWindowFlowTest, ImageSettingsReopenWithTheStandardPanesAtImages)
{
    controller.showSettingsWindow(nullptr, true);
    // A QPointer becomes null when its object is destroyed, so it can prove the deletion below,
    // where a plain pointer would be left dangling.
    QPointer<TSLSettingsWindow> first = controller.settingsWindow();
    controller.showImageSettings();
    // The replaced window goes away through a deferred delete event, which has to be delivered
    // before the check that it is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(controller.settingsWindow(), nullptr);
    EXPECT_EQ(controller.settingsWindow()->paneIdentifiers(), standard);
    EXPECT_EQ(controller.settingsWindow()->selectedPaneIdentifier(), QStringLiteral("Images"));
    EXPECT_EQ(controller.settingsWindow()->windowTitle(), QStringLiteral("Images"));
}

TEST_F(TSLSettingsWindowFlowTest, ClosingForgetsTheWindowAndTheNextOneIsBuiltAfresh)
{
    int made = 0;
    // The pane factory is a replaceable member. The original is copied first so that the counting
    // wrapper can still build the real pane. The counter is captured by reference, so no window
    // may be built with this wrapper once the test body has ended.
    const auto general = controller.GeneralSettingsPaneViewController;
    controller.GeneralSettingsPaneViewController = [&made, general] {
        ++made;
        return general();
    };
    controller.showSettingsWindow(nullptr, false);
    controller.settingsWindow()->close();
    // No events are delivered in between, so the controller must forget the window during close()
    // itself, not when the object is finally deleted.
    EXPECT_EQ(controller.settingsWindow(), nullptr);
    controller.showSettingsWindow(nullptr, false);
    EXPECT_NE(controller.settingsWindow(), nullptr);
    EXPECT_EQ(made, 2);
}

TEST(TSLSettingsWindowTest, OnePaneHidesTheToolbarAndUnknownPanesOpenTheFirst)
{
    // The content factory is left empty on purpose: the pane must still get a content widget, as
    // the last check on this window shows.
    TSLSettingsWindow single({TSLSettingsPane{"Only", "Only", "hammer", {}}});
    single.show();
    EXPECT_FALSE(single.toolbar()->isVisible());
    EXPECT_NE(single.contentOfPane(QStringLiteral("Only")), nullptr);

    TSLSettingsWindow two(
        {TSLSettingsPane{"A", "First", "gearshape", {}}, TSLSettingsPane{"B", "Second", "hammer", {}}});
    two.selectPane(QStringLiteral("B"));
    EXPECT_EQ(two.selectedPaneIdentifier(), QStringLiteral("B"));
    // An unknown identifier does not leave B selected but goes to the first pane, and the title
    // follows that pane's title, not its identifier.
    two.selectPane(QStringLiteral("nowhere"));
    EXPECT_EQ(two.selectedPaneIdentifier(), QStringLiteral("A"));
    EXPECT_EQ(two.windowTitle(), QStringLiteral("First"));
}

// A pane laid out around one part of the given height, which can change later.
TSLSettingsPane paneOfHeight(const char *identifier, int height)
{
    // The height is captured by value because the factory runs after this function has returned.
    // With zero margins the part's minimum height is the whole pane's, and its object name lets a
    // test find it and make it grow.
    return {identifier, identifier, "gearshape", [height] {
                auto *content = new QWidget;
                content->setFixedWidth(300);
                auto *layout = new QVBoxLayout(content);
                layout->setContentsMargins(0, 0, 0, 0);
                auto *part = new QWidget;
                part->setObjectName(QStringLiteral("part"));
                part->setMinimumHeight(height);
                layout->addWidget(part);
                return content;
            }};
}

TEST(TSLSettingsWindowTest, TheWindowTakesThePanesHeightAndScrollsWhatTheScreenCannotHold)
{
    TSLSettingsWindow window({paneOfHeight("Short", 120), paneOfHeight("Tall", 5000), paneOfHeight("Middle", 300)});
    window.show();
    QCoreApplication::processEvents();
    const QRect room = window.screen()->availableGeometry();
    const auto viewportOf = [&](const QString &identifier) {
        // A scroll area holds its widget inside a viewport, so the area is two parents above the
        // content; the cast gives null if that nesting changes.
        return qobject_cast<QScrollArea *>(window.contentOfPane(identifier)->parentWidget()->parentWidget());
    };
    // Measured, not assumed, because the toolbar's height depends on the style and font in use.
    const int toolbarHeight = window.toolbar()->height();
    EXPECT_EQ(window.height(), toolbarHeight + 120);

    window.selectPane(QStringLiteral("Tall"));
    QCoreApplication::processEvents();
    // frameGeometry includes the title bar and borders, which have to fit on the screen as well;
    // height() in the other checks leaves them out.
    EXPECT_LE(window.frameGeometry().height(), room.height());
    QScrollArea *tall = viewportOf(QStringLiteral("Tall"));
    ASSERT_NE(tall, nullptr);
    // A scroll range above zero means the content is taller than its viewport, so the part of the
    // 5000 pixels that is cut off can be scrolled to.
    EXPECT_GT(tall->verticalScrollBar()->maximum(), 0) << "the rest of the pane cannot be reached";

    // After the tall pane, a shorter one shrinks the window again.
    window.selectPane(QStringLiteral("Middle"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.height(), toolbarHeight + 300);

    // A pane that grows while shown takes the window along.
    window.contentOfPane(QStringLiteral("Middle"))->findChild<QWidget *>(QStringLiteral("part"))->setMinimumHeight(360);
    QCoreApplication::processEvents();
    // Layout changes travel through posted events, and handling one can post another, so a second
    // round lets the new minimum reach the window.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.height(), toolbarHeight + 360);
}

} // namespace

TEST(TSLSettingsControllerTest, AnalyticsSummaryNamesEveryPreferenceWithItsType)
{
    const QVariantMap summary = TSLSettingsController().analyticsSummary();
    const QStringList texts = {"Lantern Launch Option", "Terminal App", "Text Editor", "Text Appearance", "Text Theme"};
    const QStringList booleans = {
        "Software Update",        "Software Update Beta", "Software Update Automatic", "Software Update Show Updates",
        "Show File History",      "Compare with History", "Text Line Wrapping",        "Collapse Unchanged Lines",
        "Text Ignore Whitespace", "Text Normalize JSON"};
    // The size check catches an entry that is in neither list: 5 texts and 10 booleans make 15. On
    // failure the actual keys are printed.
    EXPECT_EQ(summary.size(), texts.size() + booleans.size()) << qPrintable(summary.keys().join(", "));
    // A missing key yields an invalid QVariant, whose type is neither string nor bool, so these
    // loops check presence as well as type.
    for (const QString &key : texts)
        EXPECT_EQ(summary.value(key).typeId(), QMetaType::QString) << qPrintable(key);
    for (const QString &key : booleans)
        EXPECT_EQ(summary.value(key).typeId(), QMetaType::Bool) << qPrintable(key);
    EXPECT_EQ(summary.value("Lantern Launch Option").toString(), QStringLiteral("Start with Tessellarium"))
        << "the default option";
    // Earlier tests of this program may have checked the editors: the entry is the helper's answer now.
    EXPECT_EQ(summary.value("Text Editor").toString(), TSLTextEditorHelper::shared().preferredAppID_Analytics());
    EXPECT_EQ(summary.value("Software Update Show Updates"), true);
    EXPECT_EQ(summary.value("Text Appearance"), "App");
}

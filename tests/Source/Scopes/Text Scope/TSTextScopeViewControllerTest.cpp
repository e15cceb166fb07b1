/*
 * Pins down how a text scope picks its layout, fills, saves and restores its display options, and
 * changes its text size. Options live in a map held by the scope; a change elsewhere reaches it as
 * a list of key names, whose values are then looked up in the process-wide PLUserDefaults. Because
 * those defaults and the default font controller outlive a single test, a test that stores a
 * setting removes it at its end, and the size test changes only the scope's own font.
 */
#include "TSTextScopeViewController.h"
#include "PLUserDefaults.h"
#include "TSLPreferenceKeys.h"
#include "TSScopeViewControlling.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "TSTextSizeCommands.h"

#include <gtest/gtest.h>

namespace {

using Scope = TSTextScopeViewController;

// The TS3Up classes repeat the first three layouts three indexes later, so a known class has the
// tag index modulo 3: index 4 gives 4 % 3 = 1, the tag of index 1.
TEST(TextScopeViewControllerTest, LayoutsTableByClassName)
{
    struct Row
    {
        QString className;
        qint64 index;
        // A class outside the catalog gets 3, one past the real tags 0 to 2, so it cannot be
        // mistaken for a layout.
        int tag;
        // Both unified layouts search source 3; the others, and an unknown class, give 0.
        int searchSource;
    };
    const Row rows[] = {
        {QStringLiteral("TSBlocksContainerViewController"), 0, 0, 0},
        {QStringLiteral("TSFluidContainerViewController"), 1, 1, 0},
        {QStringLiteral("TSUnifiedContainerViewController"), 2, 2, 3},
        {QStringLiteral("TS3UpBlocksContainerViewController"), 3, 0, 0},
        {QStringLiteral("TS3UpFluidContainerViewController"), 4, 1, 0},
        {QStringLiteral("TS3UpUnifiedContainerViewController"), 5, 2, 3},
        {QStringLiteral("TSSomethingElse"), TSTextLayoutCatalog::NotFoundLayoutIndex, 3, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.className.toStdString());
        EXPECT_EQ(TSTextLayoutCatalog::layoutIndexForClassName(row.className), row.index);
        EXPECT_EQ(TSTextLayoutCatalog::layoutTagForClassName(row.className), row.tag);
        EXPECT_EQ(TSTextLayoutCatalog::searchSourceForClassName(row.className), row.searchSource);
        EXPECT_EQ(TSTextLayoutCatalog::isValidDetailViewControllerClassName(row.className),
                  row.index != TSTextLayoutCatalog::NotFoundLayoutIndex);
    }
    // A null name must be refused like an unknown one, not matched to the first layout.
    EXPECT_FALSE(TSTextLayoutCatalog::isValidDetailViewControllerClassName(QString()));
}

// A tag outside 0 to 2 falls back by kind: 3 without merge gives the blocks layout, 7 with merge
// gives the unified one. These are the layouts of tags 0 and 2, the initial values that the next
// test expects in the defaults.
TEST(TextScopeViewControllerTest, ViewTagChoosesTheLayoutOfTheScopeKind)
{
    struct Row
    {
        qint64 tag;
        bool merge;
        const char *className;
    };
    const Row rows[] = {
        {0, false, "TSBlocksContainerViewController"},    {1, false, "TSFluidContainerViewController"},
        {2, false, "TSUnifiedContainerViewController"},   {3, false, "TSBlocksContainerViewController"},
        {0, true, "TS3UpBlocksContainerViewController"},  {1, true, "TS3UpFluidContainerViewController"},
        {2, true, "TS3UpUnifiedContainerViewController"}, {7, true, "TS3UpUnifiedContainerViewController"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(row.tag, row.merge),
                  QLatin1String(row.className));
    }
}

TEST(TextScopeViewControllerTest, RegistersItsDefaultsAndFillsTheScopeDefaults)
{
    // The scope is built before the defaults are read, so whatever it registers while being
    // constructed is already in place. Nothing is stored here, which is why other tests must
    // remove the keys they set.
    Scope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.objectForKey(Scope::TS2UpInitialDetailControllerKey).toLongLong(), 0);
    EXPECT_EQ(defaults.objectForKey(Scope::TS3UpInitialDetailControllerKey).toLongLong(), 2);
    EXPECT_EQ(defaults.objectForKey(Scope::VLTextViewTabWidthUserDefaultsKey).toInt(), 4);
    EXPECT_EQ(defaults.objectForKey(Scope::PrintFontSizeKey).toInt(), 8);
    EXPECT_TRUE(defaults.objectForKey(Scope::PrintShowLogoKey).toBool());

    // This copies the map, so the checks below read one snapshot of the scope's options.
    const QVariantMap scopeDefaults = *scope.scopeDefaults();
    EXPECT_TRUE(scopeDefaults.value(Scope::VLTextViewLineWrapsUserDefaultsKey).toBool());
    EXPECT_TRUE(scopeDefaults.value(TSShowLineNumbersUserDefaultsKey).toBool());
    EXPECT_TRUE(scopeDefaults.value(Scope::TSHighlightSyntaxUserDefaultsKey).toBool());
    EXPECT_FALSE(scopeDefaults.value(Scope::TSTextScopeFoldUnchangedUserDefaultsKey).toBool());
    EXPECT_EQ(scopeDefaults.value(Scope::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey).toInt(), 3);
}

// The restore names two of the three saved options plus a foreign key. Line wrapping, left out,
// keeps its true, and "other" must not come back out in the saved state.
TEST(TextScopeViewControllerTest, SavedStateHoldsExactlyThreeSettings)
{
    Scope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    scope.restoreStateFromDictionary({{TSShowLineNumbersUserDefaultsKey, false},
                                      {Scope::TSHighlightSyntaxUserDefaultsKey, false},
                                      {QStringLiteral("other"), true}});
    QVariantMap state;
    scope.saveStateInDictionary(state);
    EXPECT_EQ(state.size(), 3);
    EXPECT_TRUE(state.value(Scope::VLTextViewLineWrapsUserDefaultsKey).toBool());
    EXPECT_FALSE(state.value(TSShowLineNumbersUserDefaultsKey).toBool());
    EXPECT_FALSE(state.value(Scope::TSHighlightSyntaxUserDefaultsKey).toBool());
    EXPECT_FALSE(scope.shouldHighlightSyntax());

    // An empty state changes nothing.
    scope.restoreStateFromDictionary({});
    // A fresh map is filled so that the comparison covers the whole second save, with no entries
    // left from the first.
    QVariantMap again;
    scope.saveStateInDictionary(again);
    EXPECT_EQ(again, state);
}

TEST(TextScopeViewControllerTest, GlobalChangesReachTheScopeDefaults)
{
    Scope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(false, TSShowLineNumbersUserDefaultsKey);
    // The call passes names only, so the new value has to be stored first. A listed name without a
    // value must not create an entry in the scope's map.
    scope.globalTextScopeUserDefaultsDidChange({TSShowLineNumbersUserDefaultsKey, QStringLiteral("NoSuchKey")});
    EXPECT_FALSE(scope.scopeDefaults()->value(TSShowLineNumbersUserDefaultsKey).toBool());
    EXPECT_FALSE(scope.scopeDefaults()->contains(QStringLiteral("NoSuchKey")));
    defaults.removeObjectForKey(TSShowLineNumbersUserDefaultsKey);
}

TEST(TextScopeViewControllerTest, TheTextSettingsAnnouncementCopiesTheListedKeys)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Storing false before the scope exists, then restoring true, makes the two disagree. The
    // later switch to false can then come only from the announcement, not from this write.
    defaults.setObject(false, TSShowLineNumbersUserDefaultsKey);
    Scope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    // The window's own choice, as a restored window has it.
    scope.restoreStateFromDictionary({{TSShowLineNumbersUserDefaultsKey, true}});
    ASSERT_TRUE(scope.scopeDefaults()->value(TSShowLineNumbersUserDefaultsKey).toBool());
    TSTextScopeUserDefaultsNotifier::sharedNotifier().postTextScopeDefaultsChange(TSShowLineNumbersUserDefaultsKey);
    EXPECT_FALSE(scope.scopeDefaults()->value(TSShowLineNumbersUserDefaultsKey).toBool());
    defaults.removeObjectForKey(TSShowLineNumbersUserDefaultsKey);
}

// The limits 8 and 36 apply to the sum, not to the starting size: 35.5 + 1 = 36.5 becomes 36, and
// an oversized 40 - 1 = 39 also lands on 36.
TEST(TextScopeViewControllerTest, TextSizeIsClampedAfterTheStep)
{
    struct Row
    {
        double size;
        double step;
        double expected;
    };
    for (const Row &row :
         {Row{35.5, 1, 36}, Row{8.5, -1, 8}, Row{12, 1, 13}, Row{36, 1, 36}, Row{8, -1, 8}, Row{40, -1, 36}}) {
        SCOPED_TRACE(testing::Message() << row.size << " + " << row.step);
        EXPECT_DOUBLE_EQ(TSTextSizeCommands::clampedTextSize(row.size + row.step), row.expected);
    }
}

TEST(TextScopeViewControllerTest, TextSizeCommandsChangeOnlyThisScopesSizeAndResetKeepsTheFace)
{
    TSTextScopeFontController &shared = TSTextScopeFontController::defaultController();
    const double sharedSize = shared.pointSize();
    Scope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    EXPECT_EQ(scope.textFont().currentTextSize(), sharedSize);
    // Reset is disabled while the scope's size equals the shared one, and becomes available after
    // the first step away from it.
    EXPECT_EQ(scope.textFont().validateTextSizeItem("resetTextSizeAction"), false);
    scope.textFont().increaseTextSizeAction();
    EXPECT_EQ(scope.textFont().currentTextSize(), sharedSize + 1);
    EXPECT_EQ(shared.pointSize(), sharedSize) << "the shared size stays";
    EXPECT_EQ(scope.textFont().validateTextSizeItem("resetTextSizeAction"), true);

    // A face of the scope's own survives the reset, which takes only the shared size.
    QFont face(QStringLiteral("DejaVu Serif"));
    face.setPixelSize(20);
    scope.dataController().fontDidChange(QVariant::fromValue(face));
    scope.textFont().resetTextSizeAction();
    EXPECT_EQ(scope.textFont().currentTextSize(), sharedSize);
    EXPECT_EQ(scope.textFont().currentFont().family(), face.family());

    // Going from 8 to 36 takes 28 one-point steps, so 60 are enough to reach either limit from
    // anywhere and to show that further steps stay there.
    for (int step = 0; step < 60; ++step)
        scope.textFont().increaseTextSizeAction();
    EXPECT_EQ(scope.textFont().currentTextSize(), TSTextSizeCommands::MaximumTextSize);
    EXPECT_EQ(scope.textFont().validateTextSizeItem("increaseTextSizeAction"), false);
    EXPECT_EQ(scope.textFont().validateTextSizeItem("decreaseTextSizeAction"), true);
    for (int step = 0; step < 60; ++step)
        scope.textFont().decreaseTextSizeAction();
    EXPECT_EQ(scope.textFont().currentTextSize(), TSTextSizeCommands::MinimumTextSize);
    EXPECT_EQ(scope.textFont().validateTextSizeItem("decreaseTextSizeAction"), false);
    // An action that does not concern text size gets no answer at all, which differs from false,
    // the answer for a known but disabled command.
    EXPECT_EQ(scope.textFont().validateTextSizeItem("otherAction"), std::nullopt);
}

} // namespace

/*
 * Checks the merge badge at three levels: the static functions that turn a count of unresolved
 * conflicts into texts, a symbol and a flash time, a badge driven by hand, and a badge that a
 * merge document makes for its toolbar. In the last case the count goes to the document, which
 * passes it on to the badge it made last. A badge shows its first count without animation and
 * flashes when a later one differs, so the order of the setter calls matters here. No test runs
 * the event loop itself; results are read straight after the calls.
 */
#include "TSLCounterView.h"
#include "TSLGradientView.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSMergeDocumentViewController.h"

#include <QLabel>
#include <QToolBar>
#include <QVariantAnimation>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

using Badge = TSLMergeInfoToolbarItemViewController;

TEST(MergeInfoBadge, TextsSymbolsAndFlashesByCount)
{
    // The message leaves the number out and the badge text puts it in front, except at 0, where
    // both read the same. The flash is in seconds: 0.5 here is the 500 ms that the animation test
    // below reads as duration, and 1.0 is its 1000 ms.
    const struct
    {
        quint64 count;
        const char *message;
        const char *badge;
        const char *symbol;
        const char *description;
        double flash;
    } rows[] = {
        {2, "Unresolved Conflicts", "2 Unresolved Conflicts", "exclamationmark.triangle.fill", "Conflicted", 0.5},
        {1, "Unresolved Conflict", "1 Unresolved Conflict", "exclamationmark.triangle.fill", "Conflicted", 0.5},
        {12, "Unresolved Conflicts", "12 Unresolved Conflicts", "exclamationmark.triangle.fill", "Conflicted", 0.5},
        {0, "Merge Resolved", "Merge Resolved", "checkmark.circle.fill", "Resolved", 1.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(Badge::messageForNumberOfUnresolvedConflicts(row.count), QString::fromUtf8(row.message));
        EXPECT_EQ(Badge::badgeTextForNumberOfUnresolvedConflicts(row.count), QString::fromUtf8(row.badge));
        EXPECT_EQ(Badge::symbolNameForNumberOfUnresolvedConflicts(row.count), QString::fromUtf8(row.symbol));
        EXPECT_EQ(Badge::symbolDescriptionForNumberOfUnresolvedConflicts(row.count),
                  QString::fromUtf8(row.description));
        EXPECT_DOUBLE_EQ(Badge::flashDurationForNumberOfUnresolvedConflicts(row.count), row.flash);
    }
}

TEST(MergeInfoBadge, WidthFollowsTheWindow)
{
    // The width is 28% of the window's, so 1000 gives 280 and the later 500 gives 140.
    EXPECT_EQ(Badge::badgeWidthForWindowWidth(1000), 280);
    EXPECT_EQ(Badge::badgeWidthForWindowWidth(0), 0);
    QWidget window;
    window.resize(1000, 500);
    Badge badge;
    badge.view()->setParent(&window);
    window.show();
    EXPECT_EQ(badge.view()->width(), 280);
    // The view has to follow its parent's resize at once, because no events are processed between
    // this call and the width check.
    window.resize(500, 500);
    EXPECT_EQ(badge.view()->width(), 140);
}

TEST(MergeInfoBadge, TheFirstUpdateIsSilentAndLaterOnesFlash)
{
    Badge badge;
    badge.setNumberOfUnresolvedConflicts(2);
    EXPECT_FALSE(badge.isInitial());
    // A null animation is how the test tells a silent update from a flash; the counter and the
    // texts are set all the same.
    EXPECT_EQ(badge.backgroundAnimation(), nullptr);
    EXPECT_EQ(badge.counterView()->count(), 2u);
    EXPECT_FALSE(badge.counterView()->isHidden());
    EXPECT_EQ(badge.messageLabel()->text(), QStringLiteral("Unresolved Conflicts"));
    EXPECT_EQ(badge.iconDescription(), QStringLiteral("Conflicted"));
    EXPECT_TRUE(badge.gradientView()->isHidden()) << "the yellow-to-green gradient is kept invisible";
    EXPECT_EQ(badge.gradientView()->colors(),
              QList<QColor>({Badge::tintColorForNumberOfUnresolvedConflicts(1),
                             Badge::tintColorForNumberOfUnresolvedConflicts(0)}));
    EXPECT_NEAR(badge.gradientView()->noisePercentage(), 5, 1e-4);

    // Going from 2 to 1 still leaves a conflict, so the flash takes the short time, and the label
    // turns singular.
    badge.setNumberOfUnresolvedConflicts(1);
    ASSERT_NE(badge.backgroundAnimation(), nullptr);
    EXPECT_EQ(badge.backgroundAnimation()->duration(), 500);
    EXPECT_EQ(badge.messageLabel()->text(), QStringLiteral("Unresolved Conflict"));

    badge.setNumberOfUnresolvedConflicts(0);
    ASSERT_NE(badge.backgroundAnimation(), nullptr);
    EXPECT_EQ(badge.backgroundAnimation()->duration(), 1000);
    EXPECT_TRUE(badge.counterView()->isHidden());
    EXPECT_EQ(badge.messageLabel()->text(), QStringLiteral("Merge Resolved"));
    EXPECT_EQ(badge.iconSymbolName(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(badge.containerView()->accessibleName(), QStringLiteral("Merge Resolved"));

    // The same count again changes nothing.
    QVariantAnimation *running = badge.backgroundAnimation();
    badge.setNumberOfUnresolvedConflicts(0);
    EXPECT_EQ(badge.backgroundAnimation(), running);
}

TEST(MergeInfoBadge, ACountReportedBeforeTheItemExistsIsShownByIt)
{
    TSMergeDocumentViewController merge;
    merge.setNumberOfUnresolvedConflicts(2);
    QToolBar toolbar;
    QAction *item
        = merge.toolbarItemForItemIdentifier(&toolbar, TSMergeDocumentViewController::TSToolbarMergeInfoIdentifier);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->objectName(), TSMergeDocumentViewController::TSToolbarMergeInfoIdentifier);
    EXPECT_EQ(item->text(), QStringLiteral("Merge Information"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("Merge Information"));
    Badge *badge = merge.toolbarItemViewController();
    ASSERT_NE(badge, nullptr);
    // The cast is unchecked, so the item has to be a QWidgetAction. Its widget is the badge's own
    // view.
    EXPECT_EQ(static_cast<QWidgetAction *>(item)->defaultWidget(), badge->view());
    EXPECT_EQ(badge->containerView()->accessibleName(), QStringLiteral("2 Unresolved Conflicts"));

    merge.setNumberOfUnresolvedConflicts(0);
    EXPECT_EQ(badge->containerView()->accessibleName(), QStringLiteral("Merge Resolved"));

    // Each request makes a new badge and keeps that one.
    QAction *second
        = merge.toolbarItemForItemIdentifier(&toolbar, TSMergeDocumentViewController::TSToolbarMergeInfoIdentifier);
    EXPECT_NE(merge.toolbarItemViewController(), badge);
    EXPECT_EQ(merge.toolbarItemViewController()->numberOfUnresolvedConflicts(), 0u);
    // Deleting the newer action clears the document's pointer to its badge. It does not fall back
    // to the first badge, although that action was not deleted.
    delete second;
    EXPECT_EQ(merge.toolbarItemViewController(), nullptr);
    EXPECT_EQ(merge.toolbarItemForItemIdentifier(&toolbar, QStringLiteral("TSToolbarFilesInfoIdentifier")), nullptr);
}

} // namespace

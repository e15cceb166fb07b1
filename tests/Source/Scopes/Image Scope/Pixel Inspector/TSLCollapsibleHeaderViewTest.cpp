/*
 * Checks a section that folds its content away under a header: the heights it takes, who decided
 * that it is folded, the animation and the chevron that appears under the pointer. A small fixture
 * builds the view with two blocks of known height, so the expected heights can be worked out by
 * hand. Clicks and pointer events go to the header's parent widget, while other folds call the
 * view directly. Tests that depend on motion set the process-wide reduced-motion override and
 * clear it at the end.
 */
#include "TSLCollapsibleHeaderView.h"
#include "TSLReduceMotion.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

namespace {

// A block that asks for a height of its own.
class SizedBlock : public QWidget
{
public:
    explicit SizedBlock(int height)
        : m_height(height)
    {
    }
    QSize sizeHint() const override { return QSize(100, m_height); }
    void setHintHeight(int height)
    {
        // The new height reaches the parent through updateGeometry, which posts a layout request.
        // A test has to deliver the posted events before it reads the section's height.
        m_height = height;
        updateGeometry();
    }

private:
    int m_height;
};

// The blocks are created without a parent and are handed to the view at once. The fixture keeps
// plain pointers to them and does not delete them itself.
struct Section
{
    TSLCollapsibleHeaderView view;
    SizedBlock *header = new SizedBlock(20);
    SizedBlock *content = new SizedBlock(50);

    Section() { view.configureWithHeaderView(header, content); }
};

TEST(TSLCollapsibleHeaderView, HeightsOfTheHeaderAndTheContent)
{
    Section section;
    // Header 20 + paddings 8 and 8, + 1; content 50 + 10.
    EXPECT_EQ(section.view.headerHeight(), 37);
    // The whole section is 37 + 60 = 97 high, the number that returns in the tests below.
    EXPECT_EQ(section.view.expandedContentHeight(), 60);
    EXPECT_EQ(section.view.height(), 97);
    section.view.configureWithHeaderView(new SizedBlock(5), new SizedBlock(5));
    EXPECT_EQ(section.view.height(), 97) << "configuring twice does nothing";

    section.view.toggleHeader();
    EXPECT_EQ(section.view.height(), 37) << "off screen: at once";
    section.view.toggleHeader();

    TSLSetReduceMotionOverride(true);
    section.view.show();
    // The content row becomes 80 + 10 = 90, so the section grows to 37 + 90 = 127.
    section.content->setHintHeight(80);
    QApplication::sendPostedEvents();
    EXPECT_EQ(section.view.height(), 127) << "an unfolded section follows its content";
    section.view.toggleHeader();
    // While folded the height stays 37, and the new hint counts at the next unfolding: 37 + 100 +
    // 10 = 147.
    section.content->setHintHeight(100);
    QApplication::sendPostedEvents();
    EXPECT_EQ(section.view.height(), 37) << "a folded one waits";
    section.view.toggleHeader();
    EXPECT_EQ(section.view.height(), 147);
    TSLSetReduceMotionOverride(std::nullopt);
}

TEST(TSLCollapsibleHeaderView, OutsideCollapseKeepsTheUsersChoice)
{
    struct Row
    {
        const char *name;
        bool userFoldsFirst;
        bool userUnfoldsDuring;
        bool foldedDuring;
        bool foldedAfter;
    };
    // The third row is the deciding one: a user who unfolds during the outside collapse overrides
    // it, and ending the collapse must not fold the section again.
    const Row rows[] = {
        {"an unfolded section folds and comes back", false, false, true, false},
        {"a folded one stays folded", true, false, true, true},
        {"unfolded during the collapse stays unfolded", false, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Section section;
        if (row.userFoldsFirst)
            section.view.toggleHeader();
        section.view.setAutoCollapsed(true);
        if (row.userUnfoldsDuring)
            section.view.toggleHeader();
        // The effective state combines the user's choice with the outside collapse, so it is read
        // once during the collapse and once after it.
        EXPECT_EQ(section.view.effectiveCollapsed(), row.foldedDuring);
        section.view.setAutoCollapsed(false);
        EXPECT_EQ(section.view.effectiveCollapsed(), row.foldedAfter);
    }
}

TEST(TSLCollapsibleHeaderView, FoldsWithAnimationOnScreenAndAtOnceWithReducedMotion)
{
    TSLSetReduceMotionOverride(false);
    Section section;
    section.view.resize(200, 97);
    section.view.show();
    // The click goes to the widget around the header, which is the one that reacts to it.
    QTest::mouseClick(section.header->parentWidget(), Qt::LeftButton);
    EXPECT_TRUE(section.view.effectiveCollapsed());
    EXPECT_TRUE(section.view.isAnimating());
    // A second click while folding unfolds from the folded look.
    QTest::mouseClick(section.header->parentWidget(), Qt::LeftButton);
    // The unfolding starts from a content height of 0, not from wherever the interrupted fold had
    // got to.
    EXPECT_EQ(section.view.contentRowHeight(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section.view.isAnimating(); }, 3000));
    EXPECT_EQ(section.view.height(), 97);
    // Unfolded, the chevron is turned by a quarter turn, -pi / 2, and folded it is back at 0.
    EXPECT_NEAR(section.view.chevronAngle(), -std::numbers::pi / 2, 1e-6);

    TSLSetReduceMotionOverride(true);
    section.view.toggleHeader();
    EXPECT_FALSE(section.view.isAnimating());
    EXPECT_EQ(section.view.height(), 37);
    EXPECT_EQ(section.view.chevronAngle(), 0);
    TSLSetReduceMotionOverride(std::nullopt);
}

TEST(TSLCollapsibleHeaderView, ChevronShowsWhileThePointerIsOverTheHeader)
{
    // With reduced motion the opacity and the spacer jump to their end values, so they can be read
    // right after each event.
    TSLSetReduceMotionOverride(true);
    Section section;
    section.view.resize(200, 97);
    section.view.show();
    EXPECT_EQ(section.view.chevronOpacity(), 0);
    EXPECT_EQ(section.view.chevronSpacerWidth(), 0);
    // The event is built by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(section.header->parentWidget(), &enter);
    EXPECT_TRUE(section.view.hoveringHeader());
    EXPECT_EQ(section.view.chevronOpacity(), 1);
    EXPECT_EQ(section.view.chevronSpacerWidth(), 15) << "its 11 points and 4 more";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(section.header->parentWidget(), &leave);
    EXPECT_EQ(section.view.chevronOpacity(), 0);
    TSLSetReduceMotionOverride(std::nullopt);
}

} // namespace

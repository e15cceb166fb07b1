/*
 * Checks the panel that appears for a moment over a document when stepping through changes stops
 * at an end, wraps around or moves to another file. The first tests call the static functions that
 * turn an overlay type into symbol, feedback and timing, and need no window. The others present
 * overlays through a document view controller of fixed size. Each presentation reuses that
 * controller's one overlay: it fades in, waits for its display timer, fades out and then leaves
 * the view, so the last test has to follow it in real time.
 */
#include "TSDocumentViewController.h"
#include "TSLInteractionOverlayViewController.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Overlay = TSLInteractionOverlayViewController;

struct OverlayTypeCase
{
    // A plain number instead of an enum value, so the table can also hold numbers that are no
    // overlay type.
    int type;
    const char *symbol;
    Overlay::Feedback feedback;
    bool crossFile;
};

// Empty, but needed: a parameterised test takes its rows through a fixture class of this kind.
class OverlayTypes : public testing::TestWithParam<OverlayTypeCase>
{
};

TEST_P(OverlayTypes, SymbolFeedbackAndKind)
{
    const OverlayTypeCase &row = GetParam();
    EXPECT_EQ(Overlay::imageNameForOverlayType(row.type), QString::fromLatin1(row.symbol));
    EXPECT_EQ(Overlay::feedbackForOverlayType(row.type), row.feedback);
    EXPECT_EQ(Overlay::isCrossFileOverlayType(row.type), row.crossFile);
}

// The known types are 1 to 8; the rows 0, 9 and -1 lie just outside and must give no symbol and no
// feedback. Stopping at an end beeps, everything else is haptic. Types 7 and 8 share their symbols
// with 3 and 1, so only the last column tells a wrap between files from one within a file. Tests
// are named by row index because a name may not contain a minus sign: the row for -1 becomes
// "Type10".
INSTANTIATE_TEST_SUITE_P(
    Table, OverlayTypes,
    testing::Values(
        OverlayTypeCase{0, "", Overlay::Feedback::None, false},
        OverlayTypeCase{1, "arrow.trianglehead.bottomleft.capsulepath.clockwise", Overlay::Feedback::Haptic, false},
        OverlayTypeCase{2, "arrow.up.to.line", Overlay::Feedback::Beep, false},
        OverlayTypeCase{3, "arrow.trianglehead.topright.capsulepath.clockwise", Overlay::Feedback::Haptic, false},
        OverlayTypeCase{4, "arrow.down.to.line", Overlay::Feedback::Beep, false},
        OverlayTypeCase{5, "arrow.down.document", Overlay::Feedback::Haptic, true},
        OverlayTypeCase{6, "arrow.up.document", Overlay::Feedback::Haptic, true},
        OverlayTypeCase{7, "arrow.trianglehead.topright.capsulepath.clockwise", Overlay::Feedback::Haptic, true},
        OverlayTypeCase{8, "arrow.trianglehead.bottomleft.capsulepath.clockwise", Overlay::Feedback::Haptic, true},
        OverlayTypeCase{9, "", Overlay::Feedback::None, false},
        OverlayTypeCase{-1, "", Overlay::Feedback::None, false}),
    [](const testing::TestParamInfo<OverlayTypeCase> &info) { return "Type" + std::to_string(info.index); });

// The arguments are backward and wrapped. Backward adds 1 and wrapped adds 2 to the base, so going
// back with a wrap is 5 + 1 + 2 = 8.
TEST(InteractionOverlay, AChangesetMoveCountsBackwardAndWrapOnTopOfFive)
{
    EXPECT_EQ(Overlay::crossFileOverlayType(false, false), Overlay::NextFile);
    EXPECT_EQ(Overlay::crossFileOverlayType(true, false), Overlay::PreviousFile);
    EXPECT_EQ(Overlay::crossFileOverlayType(false, true), Overlay::NextFileWrapped);
    EXPECT_EQ(Overlay::crossFileOverlayType(true, true), Overlay::PreviousFileWrapped);
}

TEST(InteractionOverlay, FadesAndPauseAddUpToTheDisplayDuration)
{
    // The pause is the duration less two fades, about 0.267 s together: 0.8 leaves 0.533 and 0.4
    // leaves 0.133. Below 0.4, as with 0.39 and 0.1, the pause is that of 0.5 s instead, so it
    // never shrinks to nothing or turns negative.
    const struct
    {
        double duration;
        double pause;
    } rows[] = {{0.5, 0.2333333333333333},
                {0.8, 0.5333333333333333},
                {0.4, 0.1333333333333333},
                {0.39, 0.2333333333333333},
                {0.1, 0.2333333333333333}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.duration);
        EXPECT_NEAR(Overlay::displayTimerIntervalForDuration(row.duration), row.pause, 1e-12);
    }
    // 0.5 s on screen: fade in, pause, fade out.
    EXPECT_NEAR(Overlay::FadeDuration + Overlay::displayTimerIntervalForDuration(0.5) + Overlay::FadeDuration, 0.5,
                1e-12);
}

// Gives each test a document view of its own, with a fixed size that the check for the centre
// relies on.
class InteractionOverlayPresentation : public testing::Test
{
protected:
    void SetUp() override
    {
        m_view.view()->resize(800, 600);
        m_view.view()->show();
    }

    TSDocumentViewController m_view;
};

TEST_F(InteractionOverlayPresentation, AMoveToANamedFileShowsTheNameLonger)
{
    m_view.presentInteractionOverlayType(Overlay::NextFile, QStringLiteral("notes.txt"));
    Overlay *overlay = m_view.interactionOverlayViewController();
    EXPECT_EQ(overlay->parentViewController(), &m_view);
    // A name takes time to read, so the duration for moves between files is used here and not the
    // shorter one for a symbol alone.
    EXPECT_DOUBLE_EQ(overlay->displayDuration(), Overlay::CrossFileDisplayDuration);
    EXPECT_EQ(overlay->imageName(), QStringLiteral("arrow.down.document"));
    EXPECT_EQ(overlay->titleLabel()->text(), QStringLiteral("notes.txt"));
    EXPECT_FALSE(overlay->titleLabel()->isHidden());
    EXPECT_EQ(overlay->view()->parentWidget(), m_view.view());
    // Centred in the document's view.
    EXPECT_EQ(overlay->view()->geometry().center(), m_view.view()->rect().center());
}

TEST_F(InteractionOverlayPresentation, WithoutANameOnlyTheSymbolShowsForHalfASecond)
{
    // Three ways to end up without a title: a move between files with no name, a stop, and a wrap
    // within the file, whose name is ignored because its type does not show one. The rows share
    // one overlay, so each also has to clear what the row before it left.
    const struct
    {
        int type;
        const char *name;
    } rows[]
        = {{Overlay::NextFile, ""}, {Overlay::BackwardStoppedAtFirst, ""}, {Overlay::ForwardWrapped, "ignored.txt"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        m_view.presentInteractionOverlayType(row.type, QString::fromLatin1(row.name));
        Overlay *overlay = m_view.interactionOverlayViewController();
        EXPECT_DOUBLE_EQ(overlay->displayDuration(), Overlay::LoopedDisplayDuration);
        EXPECT_TRUE(overlay->titleLabel()->isHidden());
        EXPECT_EQ(overlay->imageName(), Overlay::imageNameForOverlayType(row.type));
    }
}

TEST_F(InteractionOverlayPresentation, ADurationOfZeroKeepsThePreviousOne)
{
    Overlay *overlay = m_view.interactionOverlayViewController();
    overlay->presentCrossFileOverlayType(Overlay::NextFile, QStringLiteral("a"), m_view.view(), 0.8);
    // Zero means no duration of its own, so the 0.8 from the call before stays in force.
    overlay->presentDocumentLoopedOverlayType(Overlay::ForwardWrapped, m_view.view(), 0);
    EXPECT_DOUBLE_EQ(overlay->displayDuration(), 0.8);
    // Nothing happens without a view to show in.
    overlay->presentDocumentLoopedOverlayType(Overlay::ForwardWrapped, nullptr, 0.3);
    EXPECT_DOUBLE_EQ(overlay->displayDuration(), 0.8);
}

TEST_F(InteractionOverlayPresentation, ShownThenGoneAndASecondPresentationKeepsOnePanel)
{
    m_view.presentInteractionOverlayType(Overlay::ForwardStoppedAtLast);
    Overlay *overlay = m_view.interactionOverlayViewController();
    // The timer starts only when the fade in is over, which is why the opacity can be expected to
    // be exactly 1 right after this wait.
    QTRY_VERIFY_WITH_TIMEOUT(overlay->displayTimer()->isActive(), 2000);
    EXPECT_DOUBLE_EQ(overlay->overlayOpacity(), 1.0);
    // The pause of 0.2333 s in whole milliseconds.
    EXPECT_EQ(overlay->displayTimer()->interval(), 233);

    // A second presentation cancels the pending hide and waits for its own timer.
    m_view.presentInteractionOverlayType(Overlay::BackwardStoppedAtFirst);
    // The old timer has to stop at once. If it ran on, it would hide the second overlay too early.
    EXPECT_FALSE(overlay->displayTimer()->isActive());
    // One panel has two labels, so a second panel left in the view would make it four.
    EXPECT_EQ(m_view.view()->findChildren<QLabel *>().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(overlay->displayTimer()->isActive(), 2000);
    EXPECT_EQ(overlay->imageName(), QStringLiteral("arrow.up.to.line"));

    // When the fade out ends, the panel is taken out of the document's view as well as hidden, so
    // nothing invisible stays on top of the document.
    QTRY_VERIFY_WITH_TIMEOUT(overlay->view()->parentWidget() == nullptr, 3000);
    EXPECT_TRUE(overlay->view()->isHidden());
}

} // namespace

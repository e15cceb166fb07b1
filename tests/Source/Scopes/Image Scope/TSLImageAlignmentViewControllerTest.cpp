/*
 * Checks the panel that decides how image B is laid over image A: automatically, by a found offset
 * or perspective, or manually, by an anchor and an offset. The tests act through setters and real
 * controls, then read the getters and a delegate that records the panel's reports. The manual
 * transform depends on the mode: in translational mode it is added to the suggested offset, in
 * anchor mode it is the whole offset. That is why most tests set the mode before the transform.
 */
#include "TSLImageAlignmentViewController.h"
#include "TSImageComparisonTestSupport.h"
#include "TSLImageAlignmentViewControllerDelegate.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Reports are appended rather than overwritten, so a test can check their number and order as well
// as the last value.
struct RecordingPanelDelegate : TSLImageAlignmentViewControllerDelegate
{
    void imageAlignmentDidChange(quint64 anchor) override { anchors.append(anchor); }
    void imageAlignmentModeDidChange(quint64 mode) override { modes.append(mode); }
    void imageAlignmentManualTransformDidChange(const QTransform &transform) override { transforms.append(transform); }
    QList<quint64> anchors;
    QList<quint64> modes;
    QList<QTransform> transforms;
};

struct AlignmentPanel : ::testing::Test
{
    void SetUp() override { panel.setDelegate(&delegate); }

    AutomaticAlignmentSetting automatic{true};
    TSLImageAlignmentViewController panel;
    RecordingPanelDelegate delegate;
};

} // namespace

TEST_F(AlignmentPanel, LeavingManualAlignmentKeepsItsOffsetForTheReturn)
{
    for (const bool offsetAvailable : {true, false}) {
        SCOPED_TRACE(offsetAvailable ? "automatic offset available" : "no automatic offset");
        // Both passes share one panel, so mode, availability and transform are set anew each time.
        panel.setCurrentAlignmentMode(TSLImageAlignmentModeAnchor);
        panel.setOffsetAvailable(offsetAvailable);
        panel.setCurrentManualTransform(QTransform::fromTranslate(5, -3));
        panel.alignmentModeSwitch()->click(); // to automatic
        EXPECT_EQ(panel.currentAlignmentMode(), TSLImageAlignmentModeTranslational);
        // The manual part starts from zero in automatic mode; otherwise (5, -3) would be added to
        // the found offset.
        EXPECT_EQ(panel.currentManualTransform(), QTransform());
        panel.manualModeButton()->click(); // back to manual
        EXPECT_EQ(panel.currentAlignmentMode(), TSLImageAlignmentModeAnchor);
        // The offset returns only if an automatic one was available; without it the manual
        // transform is still zero after the way back.
        const QPointF expected = offsetAvailable ? QPointF(5, -3) : QPointF(0, 0);
        EXPECT_EQ(panel.currentManualTransform(), QTransform::fromTranslate(expected.x(), expected.y()));
        // The list is not cleared between passes, so only the two newest reports, one for each
        // click, are compared.
        EXPECT_EQ(delegate.modes.mid(delegate.modes.size() - 2),
                  (QList<quint64>{TSLImageAlignmentModeTranslational, TSLImageAlignmentModeAnchor}));
    }
}

TEST_F(AlignmentPanel, TheFieldsShowTheTotalOffsetOfB)
{
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeTranslational);
    panel.setOffsetAvailable(true);
    // With no manual part yet, the fields show the suggestion itself.
    panel.setSuggestedOffset(QPointF(10, 4));
    EXPECT_EQ(panel.offsetXField()->value(), 10);
    EXPECT_EQ(panel.offsetYField()->value(), 4);
    EXPECT_TRUE(delegate.transforms.isEmpty()); // the panel's own writes report nothing
    // 12 typed over a suggestion of 10 leaves a manual part of 12 - 10 = 2, while y stays at 4 - 4
    // = 0.
    panel.offsetXField()->setValue(12);
    EXPECT_EQ(panel.currentManualTransform(), QTransform::fromTranslate(2, 0));
    // An ASSERT, because last() must not be called on an empty list.
    ASSERT_FALSE(delegate.transforms.isEmpty());
    EXPECT_EQ(delegate.transforms.last(), QTransform::fromTranslate(2, 0));
    // In manual alignment the fields are the manual offset itself.
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeAnchor);
    panel.setCurrentManualTransform(QTransform::fromTranslate(7, 1));
    EXPECT_EQ(panel.offsetXField()->value(), 7);
    EXPECT_EQ(panel.offsetYField()->value(), 1);
}

// A match is worded by its confidence, and says whether the pair is shown so
// aligned: a same-size pair opens on its anchor even when a perfect match was found.
TEST_F(AlignmentPanel, PerspectiveMatchesAreWordedByConfidenceAndWhetherApplied)
{
    // The word follows the confidence: 0.972 is very good, 0.96 good, and 0.944 a plain match.
    // Only homographic mode counts as applied, so the 0.96 row in translational mode still reads
    // "not applied".
    const struct
    {
        double confidence;
        quint64 mode;
        const char *verdict;
    } rows[] = {
        {1.0, TSLImageAlignmentModeAnchor, "Perfect match found, not applied"},
        {0.972, TSLImageAlignmentModeAnchor, "Very good match found, not applied"},
        {0.96, TSLImageAlignmentModeTranslational, "Good match found, not applied"},
        {0.944, TSLImageAlignmentModeAnchor, "Match found, not applied"},
        {0.995, TSLImageAlignmentModeAnchor, "Perfect match found, not applied"}, // rounds to 100
        {1.0, TSLImageAlignmentModeHomographic, "Perfect match applied"},
        {0.96, TSLImageAlignmentModeHomographic, "Good match applied"},
    };
    // Has to be set before the loop, since without a match the label ignores the confidence, as
    // the end of the test shows.
    panel.setHomographicAvailable(true);
    for (const auto &row : rows) {
        panel.setCurrentAlignmentMode(row.mode);
        panel.setHomographicConfidence(row.confidence);
        EXPECT_EQ(panel.perspectiveConfidenceLabel()->text(), QString::fromLatin1(row.verdict)) << row.confidence;
    }
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeAnchor);
    panel.setHomographicConfidence(0.972);
    EXPECT_EQ(panel.perspectiveRadioButton()->toolTip(), QStringLiteral("Perspective Alignment (97% confidence)"));
    // The confidence of 0.972 is still set, but availability wins over it.
    panel.setHomographicAvailable(false);
    EXPECT_EQ(panel.perspectiveConfidenceLabel()->text(), QStringLiteral("No reliable match found"));
}

TEST_F(AlignmentPanel, TheRevertButtonNeedsAPositionModeAndATranslation)
{
    struct Row
    {
        quint64 mode;
        QPointF translation;
        bool enabled;
    };
    // One axis other than zero is enough, as (1, 0) and (0, -2) show. Homographic mode keeps the
    // button off even with (3, 3), since it is not a position mode.
    const Row rows[] = {
        {TSLImageAlignmentModeAnchor, {1, 0}, true},         {TSLImageAlignmentModeTranslational, {0, -2}, true},
        {TSLImageAlignmentModeHomographic, {3, 3}, false},   {TSLImageAlignmentModeAnchor, {0, 0}, false},
        {TSLImageAlignmentModeTranslational, {0, 0}, false},
    };
    for (const Row &row : rows) {
        panel.setCurrentAlignmentMode(row.mode);
        panel.setCurrentManualTransform(QTransform::fromTranslate(row.translation.x(), row.translation.y()));
        EXPECT_EQ(panel.revertButton()->isEnabled(), row.enabled) << row.mode;
        // The tooltip is present exactly when the button can be used.
        EXPECT_EQ(panel.revertButton()->toolTip().isEmpty(), !row.enabled) << row.mode;
    }
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeAnchor);
    panel.setCurrentManualTransform(QTransform::fromTranslate(4, 4));
    panel.revertButton()->click();
    EXPECT_EQ(panel.currentManualTransform(), QTransform());
    // The click must also report the identity transform to the delegate, not just reset the panel.
    EXPECT_EQ(delegate.transforms.last(), QTransform());
}

TEST_F(AlignmentPanel, WithoutAutomaticAlignmentThePanelFallsBackToManualPosition)
{
    panel.setHomographicAvailable(true);
    // Perspective depends on automatic alignment, so turning the setting off has to move the panel
    // out of this mode.
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeHomographic);
    // Drops the reports of the setup, so the list below holds only what the setting's change
    // caused.
    delegate.modes.clear();
    automatic.set(false);
    // Checked straight after the change: the panel follows the setting without a turn of the event
    // loop.
    EXPECT_EQ(panel.currentAlignmentMode(), TSLImageAlignmentModeAnchor);
    EXPECT_EQ(delegate.modes, QList<quint64>{TSLImageAlignmentModeAnchor});
    EXPECT_FALSE(panel.automaticAlignmentDisabledLabel()->isHidden());
    EXPECT_FALSE(panel.perspectiveRadioButton()->isEnabled());
    EXPECT_FALSE(panel.automaticModeButton()->isEnabled());
    // Enabled by hand so that the click gets through; even then the switch must fall back to off
    // while the setting is off.
    panel.alignmentModeSwitch()->setEnabled(true);
    panel.alignmentModeSwitch()->click();
    EXPECT_FALSE(panel.alignmentModeSwitch()->isChecked()); // cannot stay on
    EXPECT_EQ(panel.positionRadioButton()->toolTip(),
              QStringLiteral("Position Alignment (automatic alignment disabled)"));
    automatic.set(true);
    EXPECT_TRUE(panel.automaticAlignmentDisabledLabel()->isHidden());
}

TEST_F(AlignmentPanel, PickingAnAnchorReturnsToManualPosition)
{
    panel.setImageAlignmentAdjustable(true);
    panel.setCurrentAlignmentMode(TSLImageAlignmentModeTranslational);
    panel.setCurrentManualTransform(QTransform::fromTranslate(2, 2));
    delegate.modes.clear();
    // Stands for a pick in the grid. No particular anchor was selected beforehand, so only the
    // number of anchor reports is checked, not the value.
    panel.alignmentChanged();
    EXPECT_EQ(panel.currentAlignmentMode(), TSLImageAlignmentModeAnchor);
    // The (2, 2) was counted from the automatic offset, and it is dropped together with that mode.
    EXPECT_EQ(panel.currentManualTransform(), QTransform());
    EXPECT_EQ(delegate.anchors.size(), 1);
    // The whole change gives one mode report.
    EXPECT_EQ(delegate.modes, QList<quint64>{TSLImageAlignmentModeAnchor});
}

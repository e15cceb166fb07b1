/*
 * Times small blocks and checks the run count, the normalized duration and the description text,
 * without expecting any particular elapsed time.
 */
#include "VLTimeProfiler.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

TEST(VLTimeProfiler, IterationsNormalizeTheDuration)
{
    VLTimeProfiler profiler(QStringLiteral("four"));
    int runs = 0;
    profiler.timeProfileIterations(4, [&] { ++runs; });
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(profiler.normalizationFactor(), 4u);
    EXPECT_GE(profiler.duration(), 0.0);
    // The normalized duration is the total divided by the number of iterations, here 4.
    EXPECT_DOUBLE_EQ(profiler.normalizedDuration(), profiler.duration() / 4);
    EXPECT_TRUE(profiler.start().isValid());
}

TEST(VLTimeProfiler, NoIterationsRunNothingAndLeaveNoNormalizedDuration)
{
    VLTimeProfiler profiler(QStringLiteral("none"));
    int runs = 0;
    profiler.timeProfileIterations(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // With no iterations there is nothing to divide by, and the result is NaN, which equals
    // nothing, so isnan is needed.
    EXPECT_TRUE(std::isnan(profiler.normalizedDuration()));
}

TEST(VLTimeProfiler, DescriptionNamesTheProfilerAndBothDurations)
{
    VLTimeProfiler profiler(QStringLiteral("parse"));
    profiler.timeProfileUsingBlock([] {});
    EXPECT_EQ(profiler.normalizationFactor(), 1u);
    // The address and the times change from run to run, so only the form is matched: hexadecimal
    // digits, and six decimals for each duration.
    const QRegularExpression form(
        QStringLiteral("^\\{\\n\\t<VLTimeProfiler: 0x[0-9a-f]+> parse\\n\\tDuration: \\d+\\.\\d{6} sec\\n"
                       "\\tNormalized duration: \\d+\\.\\d{6} sec/iteration\\n\\}$"));
    EXPECT_TRUE(form.match(profiler.description()).hasMatch()) << profiler.description().toStdString();
}

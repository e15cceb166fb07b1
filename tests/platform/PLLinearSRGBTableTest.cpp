/*
 * Checks that a lookup table from integer codes to linear sRGB gives the same values as the exact
 * conversion of its colour space. Each listed space is tried with 8-bit and 16-bit codes through
 * one template, which builds the table and compares it colour by colour. Spaces whose channels
 * cannot be converted one at a time must yield no table.
 */
#include "PLLinearSRGBTable.h"
#include "PLColorSpace.h"
#include "PLTestProfiles.h"

#include <QColorSpace>
#include <QPointF>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// What Qt reads from a PNG's gAMA (1/2.2) and cHRM chunks: primaries given
// as points and a plain gamma.
QColorSpace plTestPNGGammaAndPrimaries()
{
    // White point first, then red, green and blue. Qt takes the decoding exponent, 2.2, where the
    // PNG chunk stores its inverse.
    return QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.64, 0.33), QPointF(0.30, 0.60), QPointF(0.15, 0.06),
                       QColorSpace::TransferFunction::Gamma, 2.2f);
}

struct PLTableRow
{
    const char *name;
    PLColorSpace space;
};

} // namespace

// The parameter is the number of levels per channel, not the number of bits.
class PLLinearSRGBTableTest : public testing::TestWithParam<int>
{
};

// Every code of every channel alone, then random colours, against the exact
// conversion: within a sixteenth of a 16-bit unit.
template <class Code> static void plExpectTableAgreesWithTheExactConversion(const PLColorSpace &space, int levels)
{
    // The asserts below return from this function alone, so after a failure the caller still goes
    // on to its next space.
    const auto table = PLLinearSRGBTable::make(space, levels);
    ASSERT_TRUE(table.has_value());
    constexpr double tolerance = 1.0 / 65535 / 16;
    const int channels = space.numberOfColorComponents();
    // The fixed seed makes a failing colour come up again on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyCode(0, levels - 1);
    const int colours = levels * channels + 2000;
    for (int i = 0; i < colours; ++i) {
        Code codes[3] = {};
        // The first levels * channels passes walk one channel at a time with the others at zero.
        // With 256 levels, pass 300 sets channel 1 to code 44. For gray, codes past the first stay
        // zero.
        if (i < levels * channels)
            codes[i / levels] = Code(i % levels);
        else
            for (int c = 0; c < channels; ++c)
                codes[c] = Code(anyCode(random));
        // Dividing by levels - 1 maps the highest code to exactly 1, so 255 of 256 levels is full
        // intensity.
        const double encoded[3]
            = {double(codes[0]) / (levels - 1), double(codes[1]) / (levels - 1), double(codes[2]) / (levels - 1)};
        double exact[3];
        ASSERT_TRUE(space.toExtendedLinearSRGB(encoded, exact));
        double tabled[3];
        table->toLinear(codes, tabled);
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(tabled[k], exact[k], tolerance)
                << "codes " << codes[0] << " " << codes[1] << " " << codes[2] << ", component " << k;
    }
}

TEST_P(PLLinearSRGBTableTest, EveryChannelByChannelSpaceAgreesWithItsExactConversion)
{
    const PLTableRow rows[] = {
        {"sRGB", PLColorSpace::sRGB()},
        {"Display P3", PLColorSpace::displayP3()},
        {"extended linear sRGB", PLColorSpace::extendedLinearSRGB()},
        {"generic gray", PLColorSpace::genericGray()},
        {"a PNG's gamma and primaries", PLColorSpace::fromQColorSpace(plTestPNGGammaAndPrimaries())},
        {"a matrix-and-curve profile of other primaries", PLColorSpace::fromICCProfile(plTestWideRGBProfile())},
        {"a gray profile", PLColorSpace::fromICCProfile(plTestGrayProfile())},
    };
    const int levels = GetParam();
    for (const PLTableRow &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.space.convertsChannelByChannel());
        // The code type must match the level count: 256 codes fill uint8_t and 65536 fill uint16_t
        // exactly.
        if (levels == 256)
            plExpectTableAgreesWithTheExactConversion<uint8_t>(row.space, levels);
        else
            plExpectTableAgreesWithTheExactConversion<uint16_t>(row.space, levels);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PLLinearSRGBTableTest, testing::Values(256, 65536),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 256 ? "EightBits" : "SixteenBits";
                         });

TEST(PLLinearSRGBTable, SpacesThatDoNotConvertChannelByChannelHaveNoTable)
{
    // Three ways to have no table: no space at all, a model whose channels depend on one another,
    // and 200 bytes that are long enough for a profile header but hold no valid one.
    const PLTableRow rows[] = {
        {"null", PLColorSpace()},
        {"Lab", PLColorSpace::fromICCProfile(plTestLabProfile())},
        {"an unreadable profile", PLColorSpace::fromICCProfile(QByteArray(200, 'x'))},
    };
    for (const PLTableRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.space.convertsChannelByChannel());
        EXPECT_FALSE(PLLinearSRGBTable::make(row.space, 256).has_value());
    }
    // A single level would make levels - 1 zero, leaving no scale from codes to values, so even
    // sRGB gets no table.
    EXPECT_FALSE(PLLinearSRGBTable::make(PLColorSpace::sRGB(), 1).has_value());
}

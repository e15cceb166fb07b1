/*
 * Checks how colours move between the built-in RGB spaces, gray and spaces made from ICC profiles.
 * Known results come first, then the identity of spaces, then profiles that can be told apart but
 * not converted. The last test uses Qt's own colour transform as an independent reference. A
 * conversion yields an optional, so each result is asserted to exist before its channels are read.
 */
#include "PLColorSpace.h"
#include "PLColor.h"

#include <QColor>
#include <QColorSpace>
#include <QColorTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One conversion with its expected result; the targets in the table all have three channels.
struct ConversionRow
{
    const char *name;
    PLColor color;
    PLColorSpace target;
    std::array<double, 3> expected;
};

TEST(PLColorSpace, ConvertsBetweenTheRGBFamilyGrayAndProfiles)
{
    const PLColorSpace adobe = PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // The first row follows the sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.2140. Small
    // values take the straight part instead, value / 12.92. Extended spaces keep results below 0
    // or above 1, as with Display P3 red, while plain sRGB cuts the same colour to 1, 0, 0.
    const ConversionRow rows[] = {
        {"sRGB mid gray is linear 0.214",
         PLColor::rgb(PLColorSpace::sRGB(), 0.5, 0.5, 0.5),
         PLColorSpace::extendedLinearSRGB(),
         {0.2140411, 0.2140411, 0.2140411}},
        {"linear branch of the curve",
         PLColor::rgb(PLColorSpace::sRGB(), 0.04, 0.02, 0),
         PLColorSpace::extendedLinearSRGB(),
         {0.04 / 12.92, 0.02 / 12.92, 0}},
        {"negative values mirror the curve",
         PLColor::rgb(PLColorSpace::extendedLinearSRGB(), -0.2140411, 2, 0),
         PLColorSpace::extendedSRGB(),
         {-0.5, 1.3532, 0}},
        {"Display P3 red leaves sRGB",
         PLColor::rgb(PLColorSpace::displayP3(), 1, 0, 0),
         PLColorSpace::extendedSRGB(),
         {1.0931, -0.2267, -0.1501}},
        {"sRGB clamps what it cannot hold",
         PLColor::rgb(PLColorSpace::displayP3(), 1, 0, 0),
         PLColorSpace::sRGB(),
         {1, 0, 0}},
        {"sRGB red inside Display P3",
         PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0),
         PLColorSpace::extendedDisplayP3(),
         {0.9175, 0.2003, 0.1386}},
        {"gray reads as equal sRGB channels", PLColor::gray(0.5), PLColorSpace::sRGB(), {0.5, 0.5, 0.5}},
        {"Adobe RGB green has negative sRGB red",
         PLColor::rgb(adobe, 0, 1, 0),
         PLColorSpace::extendedLinearSRGB(),
         {-0.3983, 1.0, -0.0429}},
        {"Adobe RGB white stays white", PLColor::rgb(adobe, 1, 1, 1), PLColorSpace::sRGB(), {1, 1, 1}},
    };
    for (const ConversionRow &row : rows) {
        SCOPED_TRACE(row.name);
        const auto converted = row.color.convertedTo(row.target);
        ASSERT_TRUE(converted);
        // Many expected values are written with four decimals, so the tolerance has to cover their
        // rounding.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(converted->channel(i), row.expected[i], 2e-4) << i;
        EXPECT_EQ(converted->alpha(), row.color.alpha());
    }
}

TEST(PLColorSpace, GrayTakesTheLuminanceOfRGB)
{
    // Equal channels keep their value: the luminance weights add up to one, and the curve is
    // undone and then applied again.
    const auto gray = PLColor::rgb(PLColorSpace::sRGB(), 0.5, 0.5, 0.5, 0.25).convertedTo(PLColorSpace::genericGray());
    ASSERT_TRUE(gray);
    EXPECT_NEAR(gray->white(), 0.5, 1e-9);
    EXPECT_EQ(gray->alpha(), 0.25);
    const auto green
        = PLColor::rgb(PLColorSpace::extendedLinearSRGB(), 0, 1, 0).convertedTo(PLColorSpace::genericGray());
    ASSERT_TRUE(green);
    // Linear green contributes its luminance weight, 0.7151522, which the sRGB curve then encodes
    // to about 0.862. Gray is therefore a weighted sum of linear light, not an average of encoded
    // channels.
    EXPECT_NEAR(green->white(), 1.055 * std::pow(0.7151522, 1 / 2.4) - 0.055, 1e-4);
}

TEST(PLColorSpace, ComparesByValue)
{
    // A space that arrives through Qt must equal the built-in one, and two separately built Adobe
    // RGB spaces must equal each other, so equality cannot rest on object identity.
    EXPECT_EQ(PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::SRgb)), PLColorSpace::sRGB());
    EXPECT_EQ(PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::DisplayP3)), PLColorSpace::displayP3());
    EXPECT_EQ(PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::AdobeRgb)),
              PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::AdobeRgb)));
    EXPECT_NE(PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::AdobeRgb)),
              PLColorSpace::fromQColorSpace(QColorSpace(QColorSpace::ProPhotoRgb)));
    // The extended and the clamping form of a space share their primaries but treat values outside
    // 0 to 1 differently, so they must not compare equal.
    EXPECT_NE(PLColorSpace::sRGB(), PLColorSpace::extendedSRGB());
    EXPECT_NE(PLColorSpace::displayP3(), PLColorSpace::extendedDisplayP3());
    EXPECT_NE(PLColorSpace(), PLColorSpace::sRGB());
    EXPECT_TRUE(PLColorSpace::fromQColorSpace(QColorSpace()).isNull());
    EXPECT_TRUE(PLColorSpace::extendedLinearSRGB().isSRGBFamily());
    EXPECT_FALSE(PLColorSpace::displayP3().isSRGBFamily());
}

TEST(PLColorSpace, ProfilesWithoutConversionKeepTheirModel)
{
    // An ICC header is 128 bytes long and names its colour space in the four bytes at offset 16.
    // With nothing after the header the model can be read, but there is no data to convert with.
    QByteArray header(128, '\0');
    header.replace(16, 4, "CMYK");
    const PLColorSpace cmyk = PLColorSpace::fromICCProfile(header);
    EXPECT_EQ(cmyk.model(), PLColorSpace::Model::CMYK);
    EXPECT_EQ(cmyk.numberOfColorComponents(), 4);
    EXPECT_FALSE(cmyk.canConvert());
    // Conversion has to fail in both directions, from the space and into it, with an empty
    // optional instead of a made-up colour.
    EXPECT_FALSE(PLColor(cmyk, {0, 0, 0, 1}, 1).convertedTo(PLColorSpace::sRGB()));
    EXPECT_FALSE(PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0).convertedTo(cmyk));
    header.replace(16, 4, "GRAY");
    EXPECT_EQ(PLColorSpace::fromICCProfile(header).model(), PLColorSpace::Model::Gray);
    // Five bytes cannot hold a header, so not even a model is known and the space is null.
    EXPECT_TRUE(PLColorSpace::fromICCProfile(QByteArray("short")).isNull());

    const QByteArray srgbProfile = QColorSpace(QColorSpace::SRgb).iccProfile();
    // Qt's sRGB profile has to be recognised as the built-in space, not kept as a separate profile
    // that converts alike.
    EXPECT_EQ(PLColorSpace::fromICCProfile(srgbProfile), PLColorSpace::sRGB());
}

TEST(PLColorSpace, ProfilesAgreeWithQtsOwnTransformInsideTheGamut)
{
    // Two named spaces, then a plain 1.8 gamma and a linear curve on chosen primaries, so that
    // different curves as well as different matrices are compared.
    const QColorSpace profiles[]
        = {QColorSpace(QColorSpace::AdobeRgb), QColorSpace(QColorSpace::ProPhotoRgb),
           QColorSpace(QColorSpace::Primaries::AdobeRgb, 1.8f),
           QColorSpace(QColorSpace::Primaries::DciP3D65, QColorSpace::TransferFunction::Linear)};
    const std::array<double, 3> colours[] = {{0.5, 0.5, 0.5}, {0.6, 0.45, 0.4}, {0.3, 0.5, 0.45}, {0.2, 0.25, 0.5}};
    for (const QColorSpace &profile : profiles) {
        SCOPED_TRACE(profile.description().toStdString());
        const PLColorSpace space = PLColorSpace::fromQColorSpace(profile);
        ASSERT_TRUE(space.canConvert());
        // Qt's transform leaves sRGB's range as the extended spaces do.
        const QColorTransform toSRGB = profile.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
        for (const auto &c : colours) {
            const QColor expected = toSRGB.map(QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2])));
            const auto ours = PLColor::rgb(space, c[0], c[1], c[2]).convertedTo(PLColorSpace::extendedSRGB());
            ASSERT_TRUE(ours);
            // The reference passes through float and QColor's own storage, both coarser than
            // double, so the bound is ten times that of the conversion table above.
            EXPECT_NEAR(ours->red(), expected.redF(), 2e-3);
            EXPECT_NEAR(ours->green(), expected.greenF(), 2e-3);
            EXPECT_NEAR(ours->blue(), expected.blueF(), 2e-3);
        }
    }
}

} // namespace

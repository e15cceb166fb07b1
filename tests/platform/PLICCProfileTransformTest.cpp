/*
 * Compares conversions through ICC profiles with those of transicc, the command-line converter of
 * Little CMS. Test profiles are written to a temporary folder, the same colours go through
 * transicc and through PLColor, and the results are compared in both directions with linear sRGB
 * as the common partner. Further tests cover colours beyond sRGB, equality of profile spaces and
 * profiles that cannot be read. The comparison needs transicc on the search path and fails without
 * it.
 */
#include "PLICCProfileTransform.h"
#include "PLColor.h"
#include "PLColorSpace.h"
#include "PLTestProfiles.h"

#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// transicc takes and gives RGB and gray in 0...255, Lab as it is.
double plTransiccScale(PLColorSpace::Model model)
{
    return model == PLColorSpace::Model::Lab ? 1.0 : 255.0;
}

// Each colour converted by transicc from one profile to another,
// relative colorimetric, unoptimised, unbounded.
std::vector<std::vector<double>> plTestTransicc(const QString &input, const QString &output,
                                                const std::vector<std::vector<double>> &colours)
{
    // One process handles the whole batch: each colour is written as one line, and each line of
    // output becomes one result in the same order.
    QProcess transicc;
    transicc.start(QStringLiteral("transicc"), {"-n", "-t1", "-c0", "-i" + input, "-o" + output});
    EXPECT_TRUE(transicc.waitForStarted());
    for (const auto &colour : colours) {
        QStringList numbers;
        // Fixed notation with six decimals; on a scale of 255 the rounding is far below the
        // tolerances used later.
        for (double value : colour)
            numbers << QString::number(value, 'f', 6);
        transicc.write((numbers.join(' ') + '\n').toLatin1());
    }
    // End of input is what lets transicc finish. With the channel left open, the wait below would
    // run into its timeout.
    transicc.closeWriteChannel();
    EXPECT_TRUE(transicc.waitForFinished());
    std::vector<std::vector<double>> results;
    for (const QByteArray &line : transicc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Splitting output that ends in a newline leaves an empty last piece, which would
        // otherwise be counted as a colour with the single value zero.
        if (line.simplified().isEmpty())
            continue;
        std::vector<double> values;
        for (const QByteArray &field : fields)
            values.push_back(field.toDouble());
        results.push_back(values);
    }
    return results;
}

// A test profile with the colours to send each way. Values are in PLColor's units: 0 to 1 for RGB
// and gray, and L, a, b as they are for Lab.
struct PLTestProfileRow
{
    const char *name;
    QByteArray profile;
    PLColorSpace::Model model;
    std::vector<std::vector<double>> colours; // in the profile
    std::vector<std::vector<double>> linearColours; // in linear sRGB, inside the profile's gamut
};

TEST(PLICCProfileTransform, ConversionsAgreeWithTransicc)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("transicc")).isEmpty())
        << "transicc comes with liblcms2-utils (scripts/packages-test.txt)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString linearPath = folder.filePath(QStringLiteral("linear-srgb.icc"));
    {
        // The block ends the file's life here, which flushes and closes it before transicc opens
        // it by path. The profile files below are written the same way.
        QFile file(linearPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PLICCProfileTransform::linearSRGBProfile());
    }
    const PLTestProfileRow rows[] = {
        {"wide RGB",
         plTestWideRGBProfile(),
         PLColorSpace::Model::RGB,
         {{0.5, 0.5, 0.5}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.8, 0.3}, {0, 0, 0}, {1, 1, 1}},
         {{0.2, 0.2, 0.2}, {0.5, 0.3, 0.1}, {0.05, 0.6, 0.9}}},
        {"gray",
         plTestGrayProfile(),
         PLColorSpace::Model::Gray,
         {{0}, {0.3}, {0.75}, {1}},
         {{0.1, 0.1, 0.1}, {0.9, 0.9, 0.9}, {0.3, 0.6, 0.2}}},
        {"Lab",
         plTestLabProfile(),
         PLColorSpace::Model::Lab,
         {{50, 20, -30}, {100, 0, 0}, {0, 0, 0}, {70, -40, 60}},
         {{0.2, 0.2, 0.2}, {0.7, 0.1, 0.4}}},
    };
    for (const PLTestProfileRow &row : rows) {
        SCOPED_TRACE(row.name);
        const PLColorSpace space = PLColorSpace::fromICCProfile(row.profile);
        ASSERT_EQ(space.model(), row.model);
        ASSERT_TRUE(space.canConvert());
        // Makes sure the row does not take the matrix-and-curve route, so that the profile
        // transform is what gets compared.
        EXPECT_FALSE(space.convertsByMatrixAndCurve());
        const QString profilePath = folder.filePath(QString::fromLatin1(row.name) + ".icc");
        {
            QFile file(profilePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.profile);
        }
        const double scale = plTransiccScale(row.model);

        std::vector<std::vector<double>> scaledInput;
        // The colour is taken by value, so scaling leaves the row untouched for the comparison
        // further down.
        for (auto colour : row.colours) {
            for (double &value : colour)
                value *= scale;
            scaledInput.push_back(colour);
        }
        const auto toLinear = plTestTransicc(profilePath, linearPath, scaledInput);
        // The loop indexes both lists together, so a lost or extra output line has to stop the
        // test here.
        ASSERT_EQ(toLinear.size(), row.colours.size());
        for (size_t i = 0; i < row.colours.size(); ++i) {
            SCOPED_TRACE(i);
            // PLColor takes four channel slots whatever the model; gray fills one and the others
            // stay zero.
            std::array<double, 4> channels{};
            std::copy(row.colours[i].begin(), row.colours[i].end(), channels.begin());
            const auto linear = PLColor(space, channels, 1).convertedTo(PLColorSpace::extendedLinearSRGB());
            ASSERT_TRUE(linear);
            ASSERT_EQ(toLinear[i].size(), 3u);
            // The output side is linear sRGB in every row, which transicc reports on a scale of
            // 255 even when the input is Lab.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(linear->channel(c), toLinear[i][c] / 255.0, 1e-4) << c;
        }

        std::vector<std::vector<double>> scaledLinear;
        for (auto colour : row.linearColours) {
            for (double &value : colour)
                value *= 255.0;
            scaledLinear.push_back(colour);
        }
        const auto fromLinear = plTestTransicc(linearPath, profilePath, scaledLinear);
        ASSERT_EQ(fromLinear.size(), row.linearColours.size());
        for (size_t i = 0; i < row.linearColours.size(); ++i) {
            SCOPED_TRACE(i);
            const auto &l = row.linearColours[i];
            const auto converted
                = PLColor::rgb(PLColorSpace::extendedLinearSRGB(), l[0], l[1], l[2], 0.5).convertedTo(space);
            ASSERT_TRUE(converted);
            // Alpha is no part of the profile and must pass through unchanged.
            EXPECT_EQ(converted->alpha(), 0.5);
            ASSERT_EQ(int(fromLinear[i].size()), space.numberOfColorComponents());
            // Lab has scale 1 and values up to about 100, so its tolerance is 1e-4 * 100 = 0.01;
            // RGB and gray are compared in 0 to 1 with 1e-4.
            for (int c = 0; c < space.numberOfColorComponents(); ++c)
                EXPECT_NEAR(converted->channel(c), fromLinear[i][c] / scale, 1e-4 * (scale == 1 ? 100 : 1)) << c;
        }
    }
}

TEST(PLICCProfileTransform, WideProfilesReachOutsideSRGBUnclipped)
{
    const PLColorSpace wide = PLColorSpace::fromICCProfile(plTestWideRGBProfile());
    ASSERT_TRUE(wide.canConvert());
    const auto green = PLColor::rgb(wide, 0, 1, 0).convertedTo(PLColorSpace::extendedSRGB());
    ASSERT_TRUE(green);
    // Pure green of the wide profile lies outside sRGB, so its red must go below 0 and its green
    // above 1 instead of being cut off.
    EXPECT_LT(green->red(), 0);
    EXPECT_GT(green->green(), 1);
    // A space that is not extended clamps as the RGB family does.
    const auto back = PLColor::rgb(PLColorSpace::extendedLinearSRGB(), 2, -1, 0.5).convertedTo(wide);
    ASSERT_TRUE(back);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(back->channel(c), 0);
        EXPECT_LE(back->channel(c), 1);
    }
    // Qt's reading of the same profile converts the same way.
    const PLColorSpace throughQt = PLColorSpace::fromQColorSpace(QColorSpace::fromIccProfile(plTestWideRGBProfile()));
    const auto again = PLColor::rgb(throughQt, 0, 1, 0).convertedTo(PLColorSpace::extendedSRGB());
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->red(), green->red(), 1e-9);
}

TEST(PLICCProfileTransform, ProfilesCompareByTheirBytes)
{
    EXPECT_EQ(PLColorSpace::fromICCProfile(plTestGrayProfile()), PLColorSpace::fromICCProfile(plTestGrayProfile()));
    EXPECT_NE(PLColorSpace::fromICCProfile(plTestGrayProfile()), PLColorSpace::fromICCProfile(plTestLabProfile()));
    // The same model is not enough for equality: a space made from a gray profile stays distinct
    // from the built-in gray.
    EXPECT_NE(PLColorSpace::fromICCProfile(plTestGrayProfile()), PLColorSpace::genericGray());
}

TEST(PLICCProfileTransform, UnreadableProfilesConvertNothing)
{
    QByteArray broken = plTestGrayProfile();
    // 140 bytes keep the 128-byte header, so the model is still known, but cut the tag table after
    // its count and part of the first entry, so no conversion can be built.
    broken.truncate(140);
    const PLColorSpace space = PLColorSpace::fromICCProfile(broken);
    EXPECT_EQ(space.model(), PLColorSpace::Model::Gray);
    EXPECT_FALSE(space.canConvert());
    EXPECT_EQ(PLICCProfileTransform::make(QByteArray("not a profile")), nullptr);
}

} // namespace

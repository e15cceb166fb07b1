/*
 * Builds chains and branches of PLError values and checks the helpers that search them, print them
 * and choose a description from them. The two local builders make the inputs: one sets an optional
 * description, the other attaches several underlying errors at once. Single chains are made with
 * withUnderlyingError, innermost error first, since each outer error takes a finished inner one.
 */
#include "VLErrorAdditions.h"

#include <gtest/gtest.h>

namespace {

PLError described(const QString &domain, qint64 code, const QString &description = {})
{
    // An empty description leaves the key out altogether instead of storing an empty string, so
    // the error counts as having none.
    QVariantMap userInfo;
    if (!description.isEmpty())
        userInfo.insert(PLError::LocalizedDescriptionKey, description);
    return PLError(domain, code, userInfo);
}

PLError withMultiple(PLError error, const QList<PLError> &underlying)
{
    QVariantList list;
    for (const PLError &each : underlying)
        list.append(QVariant::fromValue(each));
    // Starts from the error's own user info, so a description or single underlying error already
    // there survives beside the new list.
    QVariantMap userInfo = error.userInfo();
    userInfo.insert(PLError::MultipleUnderlyingErrorsKey, list);
    return PLError(error.domain(), error.code(), userInfo);
}

} // namespace

TEST(VLErrorAdditions, SearchReachesEveryLevelAndBranch)
{
    const PLError noSuchFile(PLError::POSIXDomain, 2);
    const PLError secondLevel = PLError("Middle", 1).withUnderlyingError(noSuchFile);
    const PLError top = PLError("Top", 9).withUnderlyingError(secondLevel);
    EXPECT_TRUE(VL_isNoSuchFileError(top));
    EXPECT_TRUE(VL_containsErrorWithCode(top, 9, "Top"));
    // Code 2 and domain "Middle" both occur in this chain, but on different errors; a match needs
    // both on the same one.
    EXPECT_FALSE(VL_containsErrorWithCode(top, 2, "Middle"));
    EXPECT_FALSE(VL_isNoSuchFileError(PLError(PLError::POSIXDomain, 13)));
    // Code 2 counts as a missing file in the POSIX domain, not in the Cocoa domain.
    EXPECT_FALSE(VL_isNoSuchFileError(PLError(PLError::CocoaDomain, 2)));

    // The first branch holds no match, so the search must go on to the second and then one level
    // further down.
    const PLError branched = withMultiple(PLError("Top", 1), {PLError("A", 1), secondLevel});
    EXPECT_TRUE(VL_isNoSuchFileError(branched));
}

TEST(VLErrorAdditions, FullDescriptionIndentsTheChain)
{
    const PLError inner = described(PLError::POSIXDomain, 2, "No such file");
    // Each level adds two spaces: the outer heading has none, its details and the inner heading
    // have two, and the inner details have four.
    const PLError outer = described("Outer", -5, "Could not open").withUnderlyingError(inner);
    EXPECT_EQ(fullDescription(outer),
              QStringLiteral("\u274C Outer \u2728 -5\n"
                             "  User Info:\n"
                             "  \U0001F511 NSLocalizedDescription: \"Could not open\"\n"
                             "  Underlying Errors:\n"
                             "  \u274C NSPOSIXErrorDomain \u2728 2\n"
                             "    User Info:\n"
                             "    \U0001F511 NSLocalizedDescription: \"No such file\"\n"));
    // Without user info or underlying errors just the heading is printed, here after an inset of
    // three spaces.
    EXPECT_EQ(descriptionWithInset(PLError("D", 1), 3), QStringLiteral("   \u274C D \u2728 1\n"));
}

TEST(VLErrorAdditions, DeepestDescriptionStopsAtPlatformErrorsAndSilentOnes)
{
    const PLError deepest = described("Deep", 3, "deepest");
    const PLError middle = described("Middle", 2, "middle").withUnderlyingError(deepest);
    const PLError top = described("Top", 1, "top").withUnderlyingError(middle);
    EXPECT_EQ(deepestNonCFLocalizedDescription(top), "deepest");

    // The walk ends at the platform error, so neither "platform" nor the "deepest" behind it is
    // returned; the last description before it is.
    const PLError behindPlatform
        = described("Top", 1, "top")
              .withUnderlyingError(described("kCFErrorDomainCFNetwork", 1, "platform").withUnderlyingError(deepest));
    EXPECT_EQ(deepestNonCFLocalizedDescription(behindPlatform), "top");

    // The underlying error has no description, so the result falls back to the one above it.
    const PLError behindSilent = described("Top", 1, "top").withUnderlyingError(PLError("Quiet", 4));
    EXPECT_EQ(deepestNonCFLocalizedDescription(behindSilent), "top");
}

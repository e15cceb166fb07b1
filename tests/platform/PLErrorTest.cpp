#include "PLError.h"

#include <gtest/gtest.h>

TEST(PLError, LocalizedDescriptionFallsBackToDomainAndCode)
{
    EXPECT_EQ(PLError("Domain", 7).localizedDescription(),
              QStringLiteral("The operation couldn\u2019t be completed. (Domain error 7.)"));
    PLError described("Domain", 7, {{PLError::LocalizedDescriptionKey, "Broken"}});
    EXPECT_EQ(described.localizedDescription(), "Broken");
}

TEST(PLError, UnderlyingErrorsComeSingleFirstThenMultiple)
{
    PLError first("One", 1), second("Two", 2), third("Three", 3);
    PLError outer("Outer", 0, {{PLError::MultipleUnderlyingErrorsKey,
                                QVariantList{QVariant::fromValue(second), QVariant::fromValue(third)}}});
    outer = outer.withUnderlyingError(first);
    const QList<PLError> underlying = outer.underlyingErrors();
    ASSERT_EQ(underlying.size(), 3);
    EXPECT_EQ(underlying[0], first);
    EXPECT_EQ(underlying[1], second);
    EXPECT_EQ(underlying[2], third);
}

/*
 * Checks that a proposed line rectangle keeps its origin and height but loses 500 - 482 = 18
 * points of width.
 */
#include "VLTextContainer.h"

#include <gtest/gtest.h>

namespace {

TEST(VLTextContainer, FragmentsAreEighteenPointsNarrowerAndLeaveNothing)
{
    VLTextContainer container(QSizeF(500, 1000));
    // Starts out non-null, so the check below proves that the call cleared it.
    QRectF remaining(1, 2, 3, 4);
    const QRectF fragment
        = container.lineFragmentRectForProposedRect(QRectF(10, 20, 500, 16), 0, Qt::LeftToRight, &remaining);
    EXPECT_EQ(fragment, QRectF(10, 20, 482, 16));
    EXPECT_TRUE(remaining.isNull());
    EXPECT_TRUE(container.isSimpleRectangularTextContainer());
}

} // namespace

// The scale factor of the layout: the single-precision ladder of
// ScaledReference and the scaling of one offset.
#include <gtest/gtest.h>

#include "../../formfit/layout.h"

// The ladder's twenty steps are reached at these client widths; the fifth and
// tenth step lie just above 1.5 and 2.0 in single precision (799, 1065), which
// an extended-precision sum would put one pixel earlier.
TEST(ScaledReference, EachStepIsReachedExactlyAtItsWidth) {
    const LONG thresholds[20] = {586, 639, 692, 745, 799, 852, 905, 958, 1011, 1065,
                                 1118, 1171, 1224, 1277, 1330, 1384, 1437, 1490, 1543, 1596};
    for (LONG step = 1; step <= 20; ++step) {
        LONG width = thresholds[step - 1];
        EXPECT_EQ(ScaledReferenceFor(width), width + 4 * step) << "width " << width;
        EXPECT_EQ(ScaledReferenceFor(width - 1), width - 1 + 4 * (step - 1)) << "width " << width - 1;
    }
}

TEST(ScaledReference, Values) {
    const struct {
        LONG width, expected;
    } cases[] = {
        {532, 532}, {585, 585}, {586, 590}, {600, 604}, {798, 814}, {799, 819},
        {1064, 1100}, {1596, 1676}, {4000, 4080}, {0, 0}, {-50, -50},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaledReferenceFor(c.width), c.expected) << "width " << c.width;
}

TEST(ScaleFor, TakesTheClientWidthUnlessTheDefinitionSaysNoScale) {
    DialogDef def = {};
    EXPECT_EQ(ScaleFor(600, def), 604);
    def.flags = FLAG_NOSCALE;
    EXPECT_EQ(ScaleFor(600, def), 532);
    EXPECT_EQ(ScaleFor(1064, def), 532);
}

TEST(ScaleOffset, TruncatesTowardZeroAndNeverOverflows) {
    const struct {
        LONG scale, offset, expected;
    } cases[] = {
        {604, 58, 65}, {604, -116, -131}, {532, -116, -116}, {532, 113, 113}, {480, -116, -104},
        {604, 0, 0}, {2000, 0x7FFFFFFF, 0x7FFFFFFF}, {2000, -0x7FFFFFFF - 1, -0x7FFFFFFF - 1},
        {604, 10000000, 11353383},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleOffset(c.scale, c.offset), c.expected) << c.scale << " * " << c.offset << " / 532";
}

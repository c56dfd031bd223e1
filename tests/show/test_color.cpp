#include <gtest/gtest.h>

#include "show/Color.h"

using namespace ledshow;

TEST(QuantizeColor, Cases) {
    EXPECT_EQ(quantizeColor(0x00808080, 2), 0x00FEFFFFu);
}

/*
 * Checks number text clean-up and fixed-width hexadecimal output.
 */
#include "base/MathUtils.h"

#include <gtest/gtest.h>

TEST(NormalizeNumberText, RemovesSpacesAndUnifiesSeparators)
{
    EXPECT_EQ(NormalizeNumberText("1 234,5", "."), "1234.5");
    EXPECT_EQ(NormalizeNumberText("1.5", ","), "1,5");
    // With an empty separator the blanks go but comma and dot stay.
    EXPECT_EQ(NormalizeNumberText(" 1,2.3 ", ""), "1,2.3");
}

TEST(HexRight, PadsOrKeepsLastDigits)
{
    EXPECT_EQ(HexRight(255, 8), "000000FF");
    // Eight digits keep the low 32 bits.
    EXPECT_EQ(HexRight(0x123456789ABCDEF0ULL, 8), "9ABCDEF0");
    EXPECT_EQ(HexRight(0xFFFFFFFFFFFFFFFFULL, 16), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(HexRight(0, 1), "0");
    EXPECT_EQ(HexRight(0xAB, 0), "");
}

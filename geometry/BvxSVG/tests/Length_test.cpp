/*
 * Holds one empty test, which passes without checking any length.
 */
#include <gtest/gtest.h>
#include "BvxSVG/Length.h"
TEST(LengthTest, Placeholder) {}

// The deprecated reading of path data with a transform: the path read, then transformed.
#include <gtest/gtest.h>

#include "BvxSVGPath/DeprecatedPathData.h"

// This test calls the deprecated form on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace bvx {
namespace {

TEST(DeprecatedPathData, ReadsThePathThenTransformsEveryPoint) {
  const std::string text = "M1,2 Q3,4 5,6 C7,8 9,10 11,12 Z M0,0";
  const Transform transform(0, 1, -1, 0, 10, 20);
  EXPECT_EQ(deprecated::pathFromSVGPathData(text, transform),
            pathFromSVGPathData(text).transformed(transform));
  EXPECT_EQ(deprecated::pathFromSVGPathData(text, transform).contours().front().start,
            Point(8, 21));
  EXPECT_TRUE(deprecated::pathFromSVGPathData("", transform).isEmpty());
}

}  // namespace
}  // namespace bvx

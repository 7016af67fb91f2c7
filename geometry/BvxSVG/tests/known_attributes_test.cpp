// The one pass that sorts an element's attributes by the names the parser reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxSVG/KnownAttributes.h"

namespace bvx::svg {
namespace {

TEST(KnownAttributesTest, EveryNameIsRecognisedExactlyAsWritten) {
  for (std::size_t index = 0; index < attributeNameCount; ++index) {
    const std::string_view text = attributeNameTexts[index];
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(attributeName(text), static_cast<AttributeName>(index));
    // Names compare exactly: another case, or another character at either end, is no name.
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_EQ(attributeName(upper), std::nullopt);
    for (const std::size_t at : {std::size_t{0}, text.size() - 1}) {
      std::string changed(text);
      changed[at] = '#';
      EXPECT_EQ(attributeName(changed), std::nullopt);
    }
    EXPECT_EQ(attributeName(std::string(text) + "#"), std::nullopt);
  }
  for (const std::string_view other :
       {"", "lang", "svg:d", "xlink:href", "style", "class", "stroke-dasharray"}) {
    EXPECT_EQ(attributeName(other), std::nullopt) << other;
  }
}

TEST(KnownAttributesTest, TheFirstOfARepeatedNameCountsAndOthersAreIgnored) {
  const std::vector<XMLAttribute> list = {
      {"fill", "red"}, {"data-x", "1"}, {"x", "5"}, {"fill", "blue"}, {"d", ""}, {"X", "7"},
  };
  const KnownAttributes attributes(list);
  EXPECT_EQ(attributes[AttributeName::fill], "red");
  EXPECT_EQ(attributes[AttributeName::x], "5");
  // Present though empty: not the same as missing.
  ASSERT_TRUE(attributes.has(AttributeName::d));
  EXPECT_EQ(attributes[AttributeName::d], "");
  EXPECT_FALSE(attributes.has(AttributeName::y));
  EXPECT_EQ(attributes[AttributeName::y], std::nullopt);
  EXPECT_TRUE(attributes.hasAny(KnownAttributes::bit(AttributeName::y) |
                                KnownAttributes::bit(AttributeName::fill)));
  EXPECT_FALSE(attributes.hasAny(KnownAttributes::bit(AttributeName::y) |
                                 KnownAttributes::bit(AttributeName::stroke)));
}

}  // namespace
}  // namespace bvx::svg

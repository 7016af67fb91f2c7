// Texts of the model compare by canonical equivalence and hash alike; the Unicode text
// rules the readers share.
#include <gtest/gtest.h>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/TextRules.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {
namespace {

TEST(UnicodeTextTest, CanonicallyEquivalentTextsAreEqualAndHashAlike) {
  const UnicodeText precomposed("caf\u00e9");
  const UnicodeText decomposed("cafe\u0301");
  EXPECT_EQ(precomposed, decomposed);
  EXPECT_EQ(Hash()(precomposed), Hash()(decomposed));
  EXPECT_NE(UnicodeText("Cafe"), UnicodeText("cafe"));
  EXPECT_NE(UnicodeText(""), UnicodeText(" "));
  EXPECT_EQ(Hash()(UnicodeText("id")), Hash()(UnicodeText(std::string("id"))));
}

TEST(UnicodeTextTest, CopiesShareUntilAppendedTo) {
  UnicodeText original("ab");
  UnicodeText copy = original;
  copy.append("c");
  EXPECT_EQ(original.str(), "ab");
  EXPECT_EQ(copy.str(), "abc");
  UnicodeText empty;
  empty.append("x");
  EXPECT_EQ(empty.str(), "x");
}

TEST(TextRulesTest, LowerCasingWhiteSpaceAndBlanksFollowUnicode) {
  EXPECT_EQ(lowercased("SVG"), "svg");
  EXPECT_EQ(lowercased("\u212A"), "k");               // Kelvin sign
  EXPECT_EQ(lowercased("\u00c9CRAN"), "\u00e9cran");  // É
  EXPECT_EQ(withoutWhiteSpace(" a\u00a0b\u2028c\u3000\td\n"), "abcd");
  EXPECT_EQ(trimmingBlanks("\t\u2003 x y \u00a0"), "x y");
  EXPECT_EQ(trimmingBlanks("\nx\n"), "\nx\n");
  EXPECT_TRUE(isAlphabetic(U'\u00e9'));
  EXPECT_FALSE(isAlphabetic(U'-'));
  EXPECT_TRUE(isWhiteSpace(U'\u0085'));
  EXPECT_FALSE(isBlank(U'\n'));
  // A byte that starts no valid sequence reads as one U+FFFD.
  std::size_t position = 0;
  bool valid = true;
  EXPECT_EQ(nextCharacter("\xff"
                          "a",
                          position, &valid),
            U'\ufffd');
  EXPECT_FALSE(valid);
  EXPECT_EQ(position, 1u);
}

}  // namespace
}  // namespace bvx::svg

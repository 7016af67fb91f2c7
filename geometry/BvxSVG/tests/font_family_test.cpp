// Font families and the font-family list.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BvxSVG/FontFamily.h"

namespace bvx::svg {
namespace {

using Families = std::vector<FontFamily>;
using Generic = FontFamily::Generic;

// Checks how a font-family text is split into families and how a list is written back. Pieces with
// nothing but white space are dropped, and when none is left the reader returns no list at all
// instead of an empty one. The written form is normalised: a comma without a space between
// families, with quotes kept as part of the name.
TEST(FontFamilyTest, ListsSplitAtCommasTrimBlanksAndKeepQuotes) {
  struct Case {
    const char* text;
    std::optional<Families> expected;
    const char* written;
  };
  const Case cases[] = {
      {"Arial, sans-serif",
       Families{FontFamily::named("Arial"), FontFamily::generic(Generic::sansSerif)},
       "Arial,sans-serif"},
      {" , ,serif", Families{FontFamily::generic(Generic::serif)}, "serif"},
      {"Sans-Serif", Families{FontFamily::named("Sans-Serif")}, "Sans-Serif"},
      {"'Times New Roman', serif",
       Families{FontFamily::named("'Times New Roman'"), FontFamily::generic(Generic::serif)},
       "'Times New Roman',serif"},
      // Tabs and no-break spaces are blanks; a line feed is white space but no blank.
      {"\tMono\u00a0,\nCourier",
       Families{FontFamily::named("Mono"), FontFamily::named("\nCourier")}, "Mono,\nCourier"},
      {",", std::nullopt, ""},
      {"  ", std::nullopt, ""},
      {" \n ,", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto families = FontFamily::list(c.text);
    EXPECT_EQ(families, c.expected) << c.text;
    if (families) {
      EXPECT_EQ(FontFamily::listDescription(*families), c.written);
    }
  }
  EXPECT_EQ(FontFamily::listDescription({}), "");
}

// Only the exact lower-case word gives a generic family; Serif with a capital is read as an
// ordinary name.
TEST(FontFamilyTest, GenericNamesMatchExactly) {
  EXPECT_EQ(FontFamily::read("monospace"), FontFamily::generic(Generic::monospace));
  EXPECT_EQ(FontFamily::read("Serif"), FontFamily::named("Serif"));
  EXPECT_EQ(FontFamily::generic(Generic::sansSerif).description(), "sans-serif");
  // Equality also looks at which sort of family it is, so a named family spelled like a generic
  // one stays distinct.
  EXPECT_NE(FontFamily::named("serif"), FontFamily::generic(Generic::serif));
}

}  // namespace
}  // namespace bvx::svg

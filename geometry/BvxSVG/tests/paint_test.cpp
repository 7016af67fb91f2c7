// Paints, and the keyword attribute types with their two readers.
#include <gtest/gtest.h>

#include <optional>

#include "BvxSVG/FontStretch.h"
#include "BvxSVG/FontStyle.h"
#include "BvxSVG/FontVariant.h"
#include "BvxSVG/FontWeight.h"
#include "BvxSVG/Paint.h"
#include "BvxSVG/PatternUnits.h"
#include "BvxSVG/Tool.h"
#include "BvxSVG/Visibility.h"

namespace bvx::svg {
namespace {

// Attribute texts are turned into paints and keyword values, and those are written back as text.
// Paints try the keywords first, then colours, then pattern references, and whatever is written
// must read back as the same paint. The keyword types share one template helper that walks a
// type's cases beside a list of texts. They have two readers, a strict one for the exact written
// form and a more lenient one for attributes, and the last test marks where the two part.
TEST(PaintTest, ReadsKeywordsColoursThenPatternReferences) {
  struct Case {
    const char* text;
    std::optional<Paint> expected;
    const char* written;
  };
  // The order of the attempts decides the texts that start with a hash sign. "#abc" is a colour,
  // each digit doubled to 170, 187 and 204, while "#p1" is no colour and so becomes a pattern
  // name. A colour also keeps its form: "Red" is written as a keyword, but "#ff0000" as rgb
  // numbers.
  const Case cases[] = {
      {"NONE", Paint::none(), "none"},
      {" n o n e ", Paint::none(), "none"},
      {"CurrentColor", Paint::currentColor(), "currentColor"},
      {"#ff0000", Paint::color(Color::rgb(255, 0, 0)), "rgb(255,0,0)"},
      {"#abc", Paint::color(Color::rgb(170, 187, 204)), "rgb(170,187,204)"},
      {"Red", Paint::color(Color::keyword(Color::Keyword::red)), "red"},
      {"url(#grid)", Paint::pattern("grid"), "url(#grid)"},
      {"#p1", Paint::pattern("p1"), "url(#p1)"},
      {"URL (#p1)", Paint::pattern("p1"), "url(#p1)"},
      {"url(data:image/png;base64,AA)", std::nullopt, ""},
      {"url('#p1')", std::nullopt, ""},
      {"inherit", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto paint = Paint::read(c.text);
    EXPECT_EQ(paint, c.expected) << c.text;
    if (paint) {
      EXPECT_EQ(paint->description(), c.written);
      // The written form may differ from the input, so it is the paint and not the text that has
      // to survive: "#p1" is written as "url(#p1)" and still names the same pattern.
      EXPECT_EQ(Paint::read(paint->description()), paint);
    }
  }
  EXPECT_NE(Paint::none(), Paint::currentColor());
  EXPECT_NE(Paint::pattern("a"), Paint::pattern("b"));
}

// Every keyword type writes each case's text, reads it back through both readers, and
// the attribute reader alone accepts other letter cases.
template <KeywordEnum E>
void expectKeywordsRoundTrip(std::initializer_list<const char*> texts) {
  const auto cases = allCases<E>();
  // This must hold before the loop indexes the cases by the number of texts. It also catches a
  // case added to a type without its text here. The assertion leaves only this helper, so the
  // caller goes on to the next type.
  ASSERT_EQ(cases.size(), texts.size());
  std::size_t index = 0;
  for (const char* text : texts) {
    // Texts and cases are paired by position, so each list has to follow the order of the type's
    // cases.
    const E value = cases[index++];
    EXPECT_EQ(description(value), text);
    EXPECT_EQ(keywordFromRawValue<E>(text), value);
    EXPECT_EQ(keywordFromText<E>(text), value);
  }
}

TEST(KeywordTypesTest, EveryCaseWritesAndReadsItsText) {
  expectKeywordsRoundTrip<Visibility>({"visible", "hidden"});
  expectKeywordsRoundTrip<FontStyle>({"normal", "italic", "oblique"});
  expectKeywordsRoundTrip<FontVariant>({"normal", "small-caps"});
  // "normal" and "400" are separate cases that each write their own text, as are "bold" and "700",
  // so neither name is folded into its number.
  expectKeywordsRoundTrip<FontWeight>(
      {"normal", "bold", "100", "200", "300", "400", "500", "600", "700", "800", "900"});
  expectKeywordsRoundTrip<FontStretch>({"normal", "ultra-condensed", "extra-condensed", "condensed",
                                        "semi-condensed", "semi-expanded", "expanded",
                                        "extra-expanded", "ultra-expanded"});
  expectKeywordsRoundTrip<PatternUnits>({"userSpaceOnUse", "objectBoundingBox"});
  expectKeywordsRoundTrip<Tool>({"drag_knife", "rolling_blade", "tangential_blade",
                                 "deep_cut_blade", "pen", "scoring_stylus", "scoring_wheel",
                                 "double_scoring_wheel", "perforation_wheel", "debossing_tip",
                                 "wave_wheel", "engraver", "corvel_fine_tip", "corvel_regular_tip",
                                 "corvel_bold_tip", "auto_cutoff_blade"});
  // The first and last cases are pinned by name, because the helper alone would also accept
  // enumerators whose names do not fit their texts.
  EXPECT_EQ(allCases<Tool>().front(), Tool::dragKnife);
  EXPECT_EQ(allCases<Tool>().back(), Tool::autoCutoffBlade);
}

TEST(KeywordTypesTest, AttributeReadersLowerCaseAndMatchWholeTexts) {
  EXPECT_EQ(keywordFromText<Visibility>("Hidden"), Visibility::hidden);
  EXPECT_EQ(keywordFromRawValue<Visibility>("Hidden"), std::nullopt);
  EXPECT_EQ(keywordFromText<Visibility>("collapse"), std::nullopt);
  EXPECT_EQ(keywordFromText<FontStyle>("Italic"), FontStyle::italic);
  EXPECT_EQ(keywordFromText<FontVariant>("SMALL-CAPS"), FontVariant::smallCaps);
  EXPECT_EQ(keywordFromText<FontWeight>("BOLD"), FontWeight::bold);
  EXPECT_EQ(keywordFromText<FontWeight>("700"), FontWeight::w700);
  // The match covers the whole text, so beginning with "bold" is not enough, and 750 below is not
  // rounded to a nearby weight.
  EXPECT_EQ(keywordFromText<FontWeight>("bolder"), std::nullopt);
  EXPECT_EQ(keywordFromText<FontWeight>("750"), std::nullopt);
  // Blanks are not trimmed here, unlike in paints, where even " n o n e " is read.
  EXPECT_EQ(keywordFromText<FontWeight>(" bold"), std::nullopt);
  EXPECT_EQ(keywordFromText<FontStretch>("Ultra-Condensed"), FontStretch::ultraCondensed);
  EXPECT_EQ(keywordFromText<Tool>("ENGRAVER"), Tool::engraver);
  EXPECT_EQ(keywordFromText<Tool>("Corvel_Bold_Tip"), Tool::corvelBoldTip);
  EXPECT_EQ(keywordFromRawValue<Tool>("Corvel_Bold_Tip"), std::nullopt);
  // Full Unicode lower-casing: the Kelvin sign lower-cases to k.
  EXPECT_EQ(keywordFromText<Tool>("DRAG_\u212ANIFE"), Tool::dragKnife);
  // These are near misses: a hyphen for the underscore, the enumerator's own spelling, a leading
  // blank, a part of a keyword, and nothing at all.
  for (const char* text : {"drag-knife", "dragKnife", " pen", "knife", ""}) {
    EXPECT_EQ(keywordFromText<Tool>(text), std::nullopt) << text;
  }
  // Pattern units match only as written, through both readers.
  EXPECT_EQ(keywordFromText<PatternUnits>("ObjectBoundingBox"), std::nullopt);
  EXPECT_EQ(keywordFromText<PatternUnits>("objectboundingbox"), std::nullopt);
  EXPECT_EQ(keywordFromText<PatternUnits>("objectBoundingBox"), PatternUnits::objectBoundingBox);
}

}  // namespace
}  // namespace bvx::svg

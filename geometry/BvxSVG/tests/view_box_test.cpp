// viewBox and preserveAspectRatio: the shared splitting, reading and writing.
#include <gtest/gtest.h>

#include <optional>

#include "BvxSVG/ViewBox.h"
#include "BvxSVG/ViewBoxMapping.h"

namespace bvx::svg {
namespace {

using Alignment = ViewBoxMapping::Alignment;
using Mode = ViewBoxMapping::Mode;

TEST(ViewBoxTest, ReadsExactlyFourNumbersSkippingOtherPieces) {
  struct Case {
    const char* text;
    std::optional<ViewBox> expected;
  };
  // Pieces that are not numbers are dropped before counting: "0 0 abc 100 50" splits into five
  // pieces, four of them numbers, and is accepted. Three or five numbers are refused. The values
  // are not range-checked, so a zero width and a negative height pass.
  const Case cases[] = {
      {"0 0 100 50", ViewBox{0, 0, 100, 50}},
      {"0,0,100,50", ViewBox{0, 0, 100, 50}},
      {" 0 , 0 ,100, 50 ", ViewBox{0, 0, 100, 50}},
      {"0 0 abc 100 50", ViewBox{0, 0, 100, 50}},
      {"-10 -10 0 -5", ViewBox{-10, -10, 0, -5}},
      {"0 0 100", std::nullopt},
      {"0 0 100 50 60", std::nullopt},
      // The tab is deleted inside a piece: "00" is one number and three remain.
      {"0\t0 100 50", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewBox::read(c.text), c.expected) << c.text;
  }
  EXPECT_EQ((ViewBox{0, 0, 100, 50}).description(), "0.0,0.0,100.0,50.0");
  // The written form, with commas and decimals, must read back to the same box.
  EXPECT_EQ(ViewBox::read("0.0,0.0,100.0,50.0"), (ViewBox{0, 0, 100, 50}));
}

TEST(ViewBoxTest, MappingsReadAnAlignmentAndAnOptionalMode) {
  struct Case {
    const char* text;
    std::optional<ViewBoxMapping> expected;
  };
  // A leading "defer" is skipped but does not suffice alone. A missing mode means meet, an unknown
  // word in its place voids the text, and words after a valid mode are ignored. Names are
  // case-sensitive.
  const Case cases[] = {
      {"xMidYMid", ViewBoxMapping{Alignment::xMidYMid, Mode::meet}},
      {"xMinYMax slice", ViewBoxMapping{Alignment::xMinYMax, Mode::slice}},
      {"defer xMaxYMid slice", ViewBoxMapping{Alignment::xMaxYMid, Mode::slice}},
      {"xMaxYMid,slice", ViewBoxMapping{Alignment::xMaxYMid, Mode::slice}},
      {"xMidYMid meet extra", ViewBoxMapping{Alignment::xMidYMid, Mode::meet}},
      {"none", ViewBoxMapping{Alignment::none, Mode::meet}},
      {"xmidymid", std::nullopt},
      {"xMidYMid stretch", std::nullopt},
      {"defer", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewBoxMapping::read(c.text), c.expected) << c.text;
  }
  // The mode is kept and written even when the alignment is none.
  EXPECT_EQ((ViewBoxMapping{Alignment::none, Mode::slice}).description(), "none slice");
  EXPECT_EQ((ViewBoxMapping{}).description(), "xMidYMid meet");
  // Runs through each pairing of alignment and mode, so a value added to either enumeration's
  // cases must also be written and read back.
  for (const Alignment alignment : allCases<Alignment>()) {
    for (const Mode mode : allCases<Mode>()) {
      const ViewBoxMapping mapping{alignment, mode};
      EXPECT_EQ(ViewBoxMapping::read(mapping.description()), mapping);
    }
  }
}

}  // namespace
}  // namespace bvx::svg

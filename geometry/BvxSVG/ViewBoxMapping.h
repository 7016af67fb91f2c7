// The preserveAspectRatio attribute: how a view box is fitted into its viewport, by an
// alignment of the two rectangles and whether the box is wholly shown (meet) or fills
// the viewport (slice).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"

namespace bvx::svg {

struct ViewBoxMapping {
  enum class Alignment {
    none,
    xMinYMin,
    xMidYMin,
    xMaxYMin,
    xMinYMid,
    xMidYMid,
    xMaxYMid,
    xMinYMax,
    xMidYMax,
    xMaxYMax
  };
  enum class Mode { meet, slice };

  Alignment alignment = Alignment::xMidYMid;
  Mode mode = Mode::meet;

  // The pieces of the text (viewBoxTextPieces) without every "defer": an alignment, then
  // optionally a mode (meet when absent), letter case counting; further pieces ignored.
  static std::optional<ViewBoxMapping> read(std::string_view text);
  // The alignment, one blank and the mode, always written ("xMidYMid meet").
  std::string description() const;

  friend bool operator==(const ViewBoxMapping&, const ViewBoxMapping&) = default;
  void hashInto(Hasher& hasher) const;
};

template <>
struct KeywordTexts<ViewBoxMapping::Alignment> {
  static constexpr std::array<std::string_view, 10> texts{
      "none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
      "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
  static constexpr bool matchesTextAsWritten = true;
};

template <>
struct KeywordTexts<ViewBoxMapping::Mode> {
  static constexpr std::array<std::string_view, 2> texts{"meet", "slice"};
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg

// Text forms and bounds checks of index paths and position ranges.
#include "BvxGraphic/IndexPath.h"

namespace bvx {

std::string description(IndexPathView indexPath) {
  std::string text = "[";
  for (std::size_t i = 0; i < indexPath.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(indexPath[i]);
  }
  return text + "]";
}

std::optional<PositionRange::Bounds> PositionRange::within(std::size_t count) const {
  const std::int64_t first = mLower.value_or(0);
  if (first < 0) return std::nullopt;
  // A closed upper bound at the largest integer would overflow; no list reaches it.
  if (mUpper && mClosedAbove && *mUpper == INT64_MAX) return std::nullopt;
  const std::int64_t end =
      mUpper ? *mUpper + (mClosedAbove ? 1 : 0) : static_cast<std::int64_t>(count);
  if (end < first || static_cast<std::uint64_t>(end) > count) return std::nullopt;
  return Bounds{static_cast<std::size_t>(first), static_cast<std::size_t>(end)};
}

std::string PositionRange::description() const {
  std::string text = mLower ? std::to_string(*mLower) : "";
  text += mClosedAbove || !mUpper ? "..." : "..<";
  if (mUpper) text += std::to_string(*mUpper);
  return text;
}

}  // namespace bvx

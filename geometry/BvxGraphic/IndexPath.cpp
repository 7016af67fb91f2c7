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
  const std::int64_t first = lower_.value_or(0);
  if (first < 0) return std::nullopt;
  // A closed upper bound at the largest integer would overflow; no list reaches it.
  if (upper_ && closedAbove_ && *upper_ == INT64_MAX) return std::nullopt;
  const std::int64_t end =
      upper_ ? *upper_ + (closedAbove_ ? 1 : 0) : static_cast<std::int64_t>(count);
  if (end < first || static_cast<std::uint64_t>(end) > count) return std::nullopt;
  return Bounds{static_cast<std::size_t>(first), static_cast<std::size_t>(end)};
}

std::string PositionRange::description() const {
  std::string text = lower_ ? std::to_string(*lower_) : "";
  text += closedAbove_ || !upper_ ? "..." : "..<";
  if (upper_) text += std::to_string(*upper_);
  return text;
}

}  // namespace bvx

// Addresses in a graphic tree: an index path names one graphic by the positions taken
// from the top level down, and a position range names a run of siblings in one list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bvx {

// Element k is a position in the graphics of the group reached by the first k elements;
// the empty index path names the group an operation is called on.
using IndexPath = std::vector<std::int64_t>;
// Any run of integers serves as an index path: a whole list or a slice of one.
using IndexPathView = std::span<const std::int64_t>;

// "[1, 0]"; "[]" for the empty path.
std::string description(IndexPathView indexPath);

// A range of positions in one list of graphics: half-open or closed, or open at one end
// and then reaching to that end of the list it is applied to.
class PositionRange {
 public:
  // lower..<upper
  static PositionRange halfOpen(std::int64_t lower, std::int64_t upper) {
    return {lower, upper, false};
  }
  // lower...upper
  static PositionRange closed(std::int64_t lower, std::int64_t upper) {
    return {lower, upper, true};
  }
  // lower... (to the end of the list)
  static PositionRange from(std::int64_t lower) { return {lower, std::nullopt, false}; }
  // ..<upper
  static PositionRange upTo(std::int64_t upper) { return {std::nullopt, upper, false}; }
  // ...upper
  static PositionRange through(std::int64_t upper) { return {std::nullopt, upper, true}; }

  struct Bounds {
    std::size_t first;
    std::size_t end;  // one past the last
  };
  // The positions within a list of `count`; none when the range reaches outside it or
  // ends before it starts.
  std::optional<Bounds> within(std::size_t count) const;

  // "1..<3", "1...2", "2...", "..<3", "...2".
  std::string description() const;

 private:
  PositionRange(std::optional<std::int64_t> lower, std::optional<std::int64_t> upper,
                bool closedAbove)
      : mLower(lower), mUpper(upper), mClosedAbove(closedAbove) {}

  std::optional<std::int64_t> mLower;
  std::optional<std::int64_t> mUpper;
  bool mClosedAbove;
};

}  // namespace bvx

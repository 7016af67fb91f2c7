// The lines of the overlapping pairs, measured as they are written.
#include "BvxGeoCommands/OverlappingPairsText.h"

#include <charconv>

#include "BvxPath/Containment.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

std::string overlappingPairsText(std::span<const Path> paths, std::size_t mostBytes) {
  std::string text;
  forEachOverlappingPair(paths, [&text, mostBytes](std::size_t i, std::size_t j) {
    // Two indices, a comma and a line feed.
    char line[2 * 20 + 2];
    char* end = std::to_chars(line, line + 20, i).ptr;
    *end++ = ',';
    end = std::to_chars(end, end + 20, j).ptr;
    *end++ = '\n';
    const auto length = static_cast<std::size_t>(end - line);
    if (length > mostBytes - text.size()) {
      throw PreconditionError("the overlapping pairs take more than " + std::to_string(mostBytes) +
                              " bytes, the most one answer may hold; ask about fewer paths at "
                              "a time");
    }
    text.append(line, length);
  });
  return text;
}

}  // namespace bvx

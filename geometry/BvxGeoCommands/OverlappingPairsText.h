// The answer of path-overlapping-pairs as text: one line per pair of paths that overlap,
// the two indices joined by a comma ("0,2"), in ascending order of the first and then of
// the second. The pairs are found by forEachOverlappingPair (BvxPath/Containment.h), each
// tested exactly as path-overlaps tests it.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "BvxGeoCommands/Commands.h"
#include "BvxPath/Path.h"

namespace bvx {

// The lines, each ended by a line feed. Throws PreconditionError once they would take more
// than `mostBytes`; the default is what one answer may hold.
std::string overlappingPairsText(std::span<const Path> paths,
                                 std::size_t mostBytes = Commands::mostAnswerBytes);

}  // namespace bvx

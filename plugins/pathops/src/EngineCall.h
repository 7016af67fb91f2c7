// One boolean operation of two path texts on an engine of its own, as the engine
// requires: one engine per operation.
#pragma once

#include <cstdint>
#include <string>

namespace engine_call {

constexpr int32_t kUnion = 0;
constexpr int32_t kIntersection = 1;
constexpr int32_t kDifference = 2;  // first minus second

// Unusable input gives an empty text; the engine reports nothing else.
std::string CombinePathTexts(const std::string& pathA, const std::string& pathB, int32_t operation);

}  // namespace engine_call

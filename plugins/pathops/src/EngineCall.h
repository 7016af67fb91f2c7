// One boolean operation of two path texts on an engine of its own, as the engine
// requires: one engine per operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine_call {

constexpr int32_t kUnion = 0;
constexpr int32_t kIntersection = 1;
constexpr int32_t kDifference = 2;  // first minus second

// Unusable input gives an empty text. Input beyond the engine's bounds on size and work
// fails the request: CommonError status 10 with the message "<request>: " and the
// engine's reason.
std::string CombinePathTexts(const std::string& pathA, const std::string& pathB, int32_t operation,
                             const char* request);
// The union of all texts (PathBooleanEngine::WeldPaths); fails as CombinePathTexts.
std::string WeldPathTexts(const std::vector<std::string>& paths, const char* request);

}  // namespace engine_call

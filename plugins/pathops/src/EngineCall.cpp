// A fresh engine per call, released as soon as the call returns.
#include "EngineCall.h"

#include <memory>

#include "PathBooleanEngine.h"

namespace engine_call {

std::string CombinePathTexts(const std::string& pathA, const std::string& pathB, int32_t operation) {
  std::string out;
  const auto engine = std::make_unique<PathBooleanEngine>();
  engine->CombinePaths(out, pathA.c_str(), pathB.c_str(), operation);
  return out;
}

}  // namespace engine_call

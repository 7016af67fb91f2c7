// libFuzzer target for svg-convert-canvas. A document it converts gives one canvas object
// holding no JSON null (no number without a JSON form slipped through), whose root is a
// GROUP; read back, that canvas converts, or is refused as invalidCanvas for the nodes the
// reader does not rebuild.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "BvxGeoCommands/Commands.h"

namespace {

bool holdsNull(const nlohmann::json& value) {
  if (value.is_null()) return true;
  if (value.is_structured()) {
    for (const nlohmann::json& element : value) {
      if (holdsNull(element)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string svg(reinterpret_cast<const char*>(data), size);
  const bvx::Commands::Result result =
      bvx::Commands::execute(std::vector<std::string>{"svg-convert-canvas", "--", svg});
  if (result.output.empty() == result.error.empty()) std::abort();
  if (result.output.empty()) return 0;

  const nlohmann::json document = nlohmann::json::parse(result.output);
  if (!document.is_array() || document.size() != 1 || holdsNull(document)) std::abort();
  if (document.at(0).at("imageModel").at("groupType") != "GROUP") std::abort();

  const bvx::Commands::Result back =
      bvx::Commands::execute(std::vector<std::string>{"canvas-convert-svg", "--", result.output});
  if (!back.error.empty() && back.error.find("Error: invalidCanvas") == std::string::npos) {
    std::abort();
  }
  return 0;
}

// libFuzzer target for the Canvas JSON reader, through canvas-convert-svg as the host runs
// it. Any input ends in exactly one of a document or an error text; a document printed must
// read back as SVG.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "BvxGeoCommands/Commands.h"
#include "BvxSVG/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string canvas(reinterpret_cast<const char*>(data), size);
  const bvx::Commands::Result result =
      bvx::Commands::execute(std::vector<std::string>{"canvas-convert-svg", "--", canvas});
  if (result.output.empty() == result.error.empty()) std::abort();
  if (!result.output.empty() &&
      !std::holds_alternative<bvx::svg::Element::SVG>(bvx::svg::Parser::parse(result.output))) {
    std::abort();
  }
  return 0;
}

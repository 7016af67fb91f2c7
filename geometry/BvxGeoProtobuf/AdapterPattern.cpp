// The in-process command line and the value texts of the adapters.
#include "BvxGeoProtobuf/AdapterPattern.h"

#include "BvxGeoCommands/ArgumentForms.h"

namespace bvx {

// Supplies the adapters with their default runner and with text for request values. Each protobuf
// message is first converted to the matching geometry type, then written by argumentText, so all
// values share one writer. The runner is built on first use and lives as long as the program, so
// the returned reference stays valid.
const CommandLineRunner& inProcessCommandLine() {
  static const CommandLineRunner run = [](std::span<const std::string> arguments) {
    return Commands::execute(Commands::configuration(), arguments);
  };
  return run;
}

std::string numberText(double value) { return argumentText(value); }

std::string pointText(const BvxGeo::Point& point) {
  return argumentText(Point(point.x(), point.y()));
}

std::string rectangleText(const BvxGeo::Rectangle& rectangle) {
  return argumentText(
      Rectangle(rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()));
}

std::string sizeText(const BvxGeo::Size& size) {
  return argumentText(Size(size.width(), size.height()));
}

std::string insetText(const BvxGeo::Inset& inset) {
  // The edges go in as top, left, bottom, right; all are plain numbers, so a swapped pair would
  // still compile.
  return argumentText(Inset::fromEdges(inset.top(), inset.left(), inset.bottom(), inset.right()));
}

void appendAll(std::vector<std::string>& arguments,
               const google::protobuf::RepeatedPtrField<std::string>& texts) {
  arguments.insert(arguments.end(), texts.begin(), texts.end());
}

}  // namespace bvx

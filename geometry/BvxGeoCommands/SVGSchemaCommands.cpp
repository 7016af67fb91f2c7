// The schema commands: the embedded XML Schema of a namespace printed, and an SVG document
// checked against the schema of the SVG subset with its extension namespace. Neither fails:
// an unknown namespace and an invalid document are answered in text.
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"
#include "BvxGeoCommands/SVGValidator.h"
#include "BvxSVG/Schema.h"

namespace bvx::command_groups {

namespace {

using svg::Schema;

struct SVGEmitXMLSchema final : ParsableCommand {
  std::optional<std::string> schemaNamespace;

  void run() override {
    const std::string name = schemaNamespace.value_or(std::string(Schema::svgNamespaceURI));
    const auto& schemas = Schema::schemas();
    const auto found = schemas.find(name);
    printLine(found != schemas.end() ? found->second : "Unknown schema namespace: " + name);
  }
};

std::string namespaceHelp() {
  std::string help = "Namespace of the schema to emit. One of: ";
  bool first = true;
  for (const auto& [name, schema] : Schema::schemas()) {
    if (!first) help += ", ";
    help += name;
    first = false;
  }
  return help;
}

struct SVGValidate final : ParsableCommand {
  std::string svg;

  void run() override {
    const SVGValidation validation = validateSVG(svg);
    if (!validation.valid)
      Commands::errorStream().print("Validation failed:\n" + validation.description);
    printLine(validation.valid ? "1" : "0");
  }
};

}  // namespace

const CommandConfiguration& svgEmitXMLSchemaConfiguration() {
  static const CommandConfiguration configuration = subcommand<SVGEmitXMLSchema>(
      "SVGEmitXMLSchema", "Emit the Brivex SVG XML Schema",
      {optionalPositional(&SVGEmitXMLSchema::schemaNamespace, "namespace", namespaceHelp())});
  return configuration;
}

const CommandConfiguration& svgValidateConfiguration() {
  static const CommandConfiguration configuration = subcommand<SVGValidate>(
      "SVGValidate", "Validate an SVG payload against the Brivex SVG XML Schema",
      {positional(&SVGValidate::svg, "svg", "An SVG payload")});
  return configuration;
}

}  // namespace bvx::command_groups

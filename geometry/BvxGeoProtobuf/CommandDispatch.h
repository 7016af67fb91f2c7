// The dispatch of the command service: a decoded Command's case goes to its adapter with
// the name of the subcommand that serves it, and comes back as a CommandResponse holding
// the command's id and either its response message or its ErrorResponse.
//
// Names: a case's key is its name in lower camel case ("curveBounds",
// "svgEmitXmlSchema"); the names table maps every key to the key converted to words joined
// by "-" ("curve-bounds"), which is also the case's schema name with "_" replaced by "-".
#pragma once

#include <google/protobuf/descriptor.h>

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "BvxGeo.pb.h"
#include "BvxGeoProtobuf/AdapterPattern.h"

namespace bvx {

// Runs the command's case and answers it. Every failure of the command becomes its
// ErrorResponse; this never throws on a command's account. A Command without a case is
// for the caller to answer (the server and the C library answer it differently): here it
// gets the empty response, without id.
BvxGeo::CommandResponse executeCommand(const BvxGeo::Command& command,
                                       const CommandLineRunner& run = inProcessCommandLine());

// The text in words joined by `separator`: a separator goes before an upper-case letter
// that follows a lower-case one, and before the last capital of a run that a lower-case
// letter follows ("svgEmitXmlSchema" and "SVGEmitXMLSchema" both give
// "svg-emit-xml-schema"); every letter is lowered. Letter case is Unicode's.
std::string convertedToSnakeCase(std::string_view text, char separator);

// The key of a case: its name in lower camel case.
std::string nameKey(BvxGeo::Command::TypeCase typeCase);

// Key to subcommand name, for every case of Command; built on first use.
const std::map<std::string, std::string>& commandNames();

// One case of Command as the dispatch serves it.
struct CommandCase {
  int number = 0;
  std::string commandName;  // from the names table
  const google::protobuf::Descriptor* request = nullptr;
  const google::protobuf::Descriptor* response = nullptr;
  const google::protobuf::FieldDescriptor* commandField = nullptr;
  const google::protobuf::FieldDescriptor* responseField = nullptr;
  // Runs the adapter on the case's request and places its result in the answer.
  void (*execute)(const CommandCase& served, const google::protobuf::Message& request,
                  BvxGeo::CommandResponse& answer, const CommandLineRunner& run) = nullptr;
};

// The served cases in the order of Command's cases.
std::span<const CommandCase> commandCases();

}  // namespace bvx

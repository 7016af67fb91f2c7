// The pattern every command adapter follows: the request becomes an argument vector (the
// subcommand name, options and flags, "--", the positional texts, a repeated field's
// entries last), the vector runs as a command line of the command set, and the printed
// text is read back into the response message. A non-empty error text fails the command
// without its output being read; output that does not read fails it with an empty detail.
// Either way the answer is the command's own ErrorResponse.
//
// Adapters compute no geometry. They take the command line through a CommandLineRunner,
// so tests can stand in for the command set.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoProtobuf/ErrorResponses.h"
#include "BvxGeoProtobuf/OutputReading.h"

namespace bvx {

// Runs one argument vector and hands back what it printed.
using CommandLineRunner = std::function<Commands::Result(std::span<const std::string>)>;

// The runner of the product: the vector as a command line of "bvxgeo-cli", in-process.
const CommandLineRunner& inProcessCommandLine();

// What an adapter answers: the command's response message, or the command's error.
template <class Response>
using AdapterResult = std::variant<Response, BvxGeo::ErrorResponse>;

// Runs the vector; a non-empty error text is the command's error. Otherwise
// read(output, response) fills a fresh response and answers whether the output read.
template <class Response, class Read>
AdapterResult<Response> runAndRead(const CommandLineRunner& run,
                                   const std::vector<std::string>& arguments, Read read) {
  Commands::Result printed = run(arguments);
  if (!printed.error.empty()) return commandErrorResponse<Response>(std::move(printed.error));
  Response response;
  if (!read(std::as_const(printed.output), response)) return commandErrorResponse<Response>({});
  return response;
}

// --- Readings: what runAndRead is given to read the output with ---------------------------
// The trimmed output, read whole by reader (text -> optional value), then
// store(response, value).
template <class Reader, class Store>
auto singleValue(Reader reader, Store store) {
  return [reader, store](std::string_view output, auto& response) {
    auto value = reader(trimmed(output));
    if (!value) return false;
    store(response, *value);
    return true;
  };
}

// The trimmed output as it stands, never refused: store(response, text).
template <class Store>
auto trimmedOutput(Store store) {
  return [store](std::string_view output, auto& response) {
    store(response, std::string(trimmed(output)));
    return true;
  };
}

// The trimmed output as the response's pathData.
template <class Response>
auto trimmedPathData() {
  return trimmedOutput(
      [](Response& response, std::string path) { response.set_pathdata(std::move(path)); });
}

// The trimmed output as the response's svg, or its canvas.
template <class Response>
auto trimmedSVG() {
  return trimmedOutput(
      [](Response& response, std::string svg) { response.set_svg(std::move(svg)); });
}
template <class Response>
auto trimmedCanvas() {
  return trimmedOutput(
      [](Response& response, std::string canvas) { response.set_canvas(std::move(canvas)); });
}

// Every result line read by reader and stored in order; one line that does not read fails
// the whole output.
template <class Reader, class Store>
auto everyLine(Reader reader, Store store) {
  return [reader, store](std::string_view output, auto& response) {
    for (const std::string_view line : resultLines(output)) {
      auto value = reader(line);
      if (!value) return false;
      store(response, *value);
    }
    return true;
  };
}

// Every result line stored as it stands (not trimmed); never refused.
template <class Store>
auto everyLineAsItStands(Store store) {
  return [store](std::string_view output, auto& response) {
    for (const std::string_view line : resultLines(output)) store(response, std::string(line));
    return true;
  };
}

// Every result line, as it stands, an entry of the response's pathDataStrings.
template <class Response>
auto pathDataLines() {
  return everyLineAsItStands(
      [](Response& response, std::string path) { response.add_pathdatastrings(std::move(path)); });
}

// --- Value texts: how request values are written into the vector ---------------------------
// A double as the shortest decimal text that reads back to it ("1.0", "-0.25", "1e-05").
std::string numberText(double value);
// "x,y"; an absent point is the origin.
std::string pointText(const BvxGeo::Point& point);
// "x,y,width,height" from the minimum corner and the absolute size, so a negative extent is
// written normalised.
std::string rectangleText(const BvxGeo::Rectangle& rectangle);
// "width,height".
std::string sizeText(const BvxGeo::Size& size);
// "top,left,bottom,right".
std::string insetText(const BvxGeo::Inset& inset);

// Appends every entry of a repeated text field, in order.
void appendAll(std::vector<std::string>& arguments,
               const google::protobuf::RepeatedPtrField<std::string>& texts);

}  // namespace bvx

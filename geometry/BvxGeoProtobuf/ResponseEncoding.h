// The encoded answer to a Command, as the server writes it in a frame and the C library
// hands it over: the dispatch's CommandResponse encoded, or, when that is longer than
// either can carry (Commands::mostAnswerBytes: a frame's length and the C library's are
// signed 32-bit counts), the command's error saying so.
//
// The answer of path-overlapping-pairs is encoded straight from the lines the command
// prints, to the same bytes: thousands of paths lying on one another overlap in millions
// of pairs, and as messages each pair took some fifty bytes of memory for the eight it
// takes encoded.
#pragma once

#include <cstddef>
#include <string>

#include "BvxGeo.pb.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoProtobuf/AdapterPattern.h"

namespace bvx {

// The answer's bytes; for a Command without a case, those of the empty response. An answer
// longer than `mostBytes` is the command's error.
std::string encodedResponse(const BvxGeo::Command& command,
                            const CommandLineRunner& run = inProcessCommandLine(),
                            std::size_t mostBytes = Commands::mostAnswerBytes);

}  // namespace bvx

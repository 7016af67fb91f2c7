// The encoded answer to a Command, as the server writes it in a frame and the C library
// hands it over: the dispatch's CommandResponse encoded, or, when that is longer than one
// frame may carry, the command's error saying so, for a host refuses a longer frame unread.
//
// The answer of path-overlapping-pairs is encoded straight from the lines the command
// prints, to the same bytes: thousands of paths lying on one another overlap in millions
// of pairs, and as messages each pair took some fifty bytes of memory for the eight it
// takes encoded.
#pragma once

#include <string>

#include "BvxGeo.pb.h"
#include "BvxGeoProtobuf/AdapterPattern.h"

namespace bvx {

// The answer's bytes; for a Command without a case, those of the empty response.
std::string encodedResponse(const BvxGeo::Command& command,
                            const CommandLineRunner& run = inProcessCommandLine());

}  // namespace bvx

// The vector fill factory: one outline and the request's fill settings in, the fill's
// pen or blade paths out as path text.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

namespace pathops::fills {

// Builds the fill of settings.fill_type() for the outline and returns its path text.
// An unknown fill type throws CommonError* status 10 "VectorFill: Unknown or
// unimplemented fill type"; a fill's own failure throws status 4 with its message.
std::string CreateVectorFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

}  // namespace pathops::fills

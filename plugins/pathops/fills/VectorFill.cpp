// Choosing the fill class by the requested fill type.
#include "VectorFill.h"

#include <memory>

#include "ConcentricFill.h"
#include "LineFill.h"
#include "ParticleFill.h"
#include "VectorPatternFill.h"
#include "WaveFill.h"
#include "util/CommonError.h"

namespace pathops::fills {

// The fill object lives only for this call, so state changed while it runs, such as LineFill's
// spacing at full density, never reaches another request.
std::string CreateVectorFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings) {
  std::unique_ptr<BaseFill> fill;
  switch (settings.fill_type()) {
    case NativePathOperation::LINES_VFT: fill = std::make_unique<LineFill>(path, settings); break;
    case NativePathOperation::CONCENTRIC_VFT: fill = std::make_unique<ConcentricFill>(path, settings); break;
    case NativePathOperation::PARTICLE_VFT: fill = std::make_unique<ParticleFill>(path, settings); break;
    case NativePathOperation::PATTERN_VFT: fill = std::make_unique<PatternFill>(path, settings); break;
    case NativePathOperation::WAVES_VFT: fill = std::make_unique<WaveFill>(path, settings); break;
    // This call has to throw: no fill has been made at this point, and returning from it would
    // lead to a null dereference below.
    default: common_throw_error(kCommonStatusInvalidParameter, "VectorFill: Unknown or unimplemented fill type", "");
  }
  return fill->GetFillPath();
}

}  // namespace pathops::fills

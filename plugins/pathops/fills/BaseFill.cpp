// Settings and shared behaviour of the vector fills.
#include "BaseFill.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "FillPathText.h"
#include "util/CommonError.h"

namespace pathops::fills {
namespace {

// The tool width is given in millimetres and outlines in points, 2.835 to the
// millimetre; fill units are hundredths of a point.
constexpr double kToolWidthFactor = 100.0 * 2.835;

}  // namespace

BaseFill::BaseFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : mPath(path),
      mToolWidth(settings.tool_width()),
      mDensity(settings.density() / 100.0),
      mOffset(settings.offset()),
      mScaledToolWidth(settings.tool_width() * kToolWidthFactor),
      mSpacing(mScaledToolWidth / mDensity) {
  _POINTDOUBLE low, high;
  SVGPathUtil::GetPathBounds(mPath, low, high);
  low.x *= kFillScale;
  low.y *= kFillScale;
  high.x *= kFillScale;
  high.y *= kFillScale;
  mBounds = _RECTDOUBLE(low, high);
  mCentreX = ((mBounds.size.width + mBounds.origin.x) + mBounds.origin.x) * 0.5;
  mCentreY = ((mBounds.size.height + mBounds.origin.y) + mBounds.origin.y) * 0.5;
}

BaseFill::~BaseFill() = default;

IntPaths BaseFill::FlattenPath(const std::string& text) { return fills::FlattenPath(text); }

std::string BaseFill::GuardedFill(const char* failureMessage, const std::function<std::string()>& body) {
  try {
    return body();
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> discarded(raw);
  } catch (...) {
  }
  common_throw_error(kCommonStatusNativeLibraryCall, failureMessage, "");
}

void BaseFill::RequireUsableSpacing() const {
  // Below one fill unit a generator that truncates its positions stops advancing.
  if (!(std::isfinite(mSpacing) && mSpacing >= 1.0)) throw std::invalid_argument("fill spacing out of range");
}

void BaseFill::RequireGeneratedPointsWithinLimit(double count) {
  if (!(count <= kMaxGeneratedPoints)) throw std::length_error("too many generated points");
}

}  // namespace pathops::fills

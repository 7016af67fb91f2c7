// What every vector fill shares: its settings read from the request, the outline's
// bounds, and the operations a fill implements (build the fill, order and link the
// generated paths).
//
// A fill works on integer coordinates, path units times 100, with a third coordinate
// holding -1 on outline points and the index of the generated line, wave, ring or
// particle elsewhere. One fill object serves one CreateVectorFill call.
#pragma once

#include <functional>
#include <string>

#include "IntPaths.h"
#include "NativePathOperation.pb.h"
#include "util/GeometryValues.h"
#include "util/SVGPathUtil.h"

namespace pathops::fills {

// Lines and rings are spaced at three quarters of the tool width at full density, so
// that neighbouring strokes overlap.
inline constexpr double kFullDensitySpacingFactor = 0.75;

class BaseFill {
 public:
  BaseFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);
  virtual ~BaseFill();
  BaseFill(const BaseFill&) = delete;
  BaseFill& operator=(const BaseFill&) = delete;

  // The fill as path text. Any failure is thrown as CommonError* status 4 with the
  // class's "<Class>: Unknown error" message.
  virtual std::string GetFillPath() = 0;
  // Ordering of generated paths for sorting.
  virtual bool IsPathBefore(const IntPath& a, const IntPath& b) const = 0;
  // Generated paths in drawing order.
  virtual IntPaths OrderFillPaths(const IntPaths& paths) const = 0;
  // Generated paths chained into longer ones where the tool need not lift.
  virtual IntPaths LinkFillPaths(const IntPaths& paths) const = 0;

  // Parsing outline text into integer paths (see FlattenPath).
  static IntPaths FlattenPath(const std::string& text);

 protected:
  // Runs a fill's body; whatever it throws becomes status 4 with `failureMessage`.
  static std::string GuardedFill(const char* failureMessage, const std::function<std::string()>& body);
  // Throws when the spacing would never advance a generator (zero, negative, not a
  // number, or below one fill unit).
  void RequireUsableSpacing() const;
  // Throws when a generator would build more points than kMaxGeneratedPoints.
  static void RequireGeneratedPointsWithinLimit(double count);

  // Far more points than any fill of an outline within the coordinate range needs at
  // a usable spacing; a request asking for more would only exhaust memory.
  static constexpr double kMaxGeneratedPoints = 20'000'000;

  SVGPathUtil mPathUtil;
  std::string mPath;
  double mToolWidth;
  double mDensity;  // the request's density / 100: 1.0 means 100
  double mOffset;
  double mScaledToolWidth;  // W: tool width × 100 × 2.835
  double mSpacing;          // W / density; some fills scale it by 0.75 before use
  double mCentreX;
  double mCentreY;
  _RECTDOUBLE mBounds;  // the outline's bounds, in fill units
};

}  // namespace pathops::fills

// Decrypting, masking, transforming and grouping the input paths.
#include "PlacedInputs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "PathBooleanEngine.h"
#include "PlacedPathText.h"
#include "util/CommonError.h"
#include "util/CubicBezierFlattener.h"
#include "util/EncryptionUtil.h"
#include "util/SVGPath.h"
#include "util/SVGPathUtil.h"

namespace {

_MATRIXDOUBLE MatrixOf(const NativePathOperation::PBMatrixPathOp& m) {
  return _MATRIXDOUBLE(m.a(), m.b(), m.c(), m.d(), m.e(), m.f());
}

void DecryptInput(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey, PlacedInput& input) {
  if (pathKey.empty()) {
    common_throw_error(kCommonStatusInvalidParameter, "Encrypted path requires a path encryption key to be set", "");
  }
  PathDecrypted decrypted;
  if (!EncryptionUtil::DecryptPathWithDefaultKey(data.path(), pathKey, decrypted)) {
    throw std::runtime_error("encrypted path does not hold a path list");
  }
  input.rawText = decrypted.path;
  input.infoText = decrypted.info;
  input.arrivedEncrypted = true;
}

// The largest placed coordinate taken: the engine works with coordinates up to its
// range, and the texts it is given are placed ones moved by the group's corner, so
// differences of two placed coordinates must stay within that range.
constexpr double kLargestPlacedCoordinate = PathBooleanEngine::kLargestCoordinate / 2;

// Whether the text spells a number that reads as not finite ("nan", "inf", "infinity"
// in any case, as strtod takes them). The readers of path text disagree on such words
// (one skips the letters, one stops at them, one takes them as numbers), so the
// points they give cannot tell.
// Path text seldom holds either first letter: each is looked for with memchr, a few
// bytes a step, rather than every byte tested for both words.
bool SpellsNonFiniteNumber(const std::string& text) {
  const char* const end = text.data() + text.size();
  auto lower = [](const char* at, size_t i) { return static_cast<char>(at[i] | 0x20); };
  for (const char first : {'n', 'N', 'i', 'I'}) {
    const char* at = text.data();
    while (end - at >= 3) {
      at = static_cast<const char*>(std::memchr(at, first, static_cast<size_t>(end - at) - 2));
      if (at == nullptr) break;
      const bool nan = lower(at, 0) == 'n' && lower(at, 1) == 'a' && lower(at, 2) == 'n';
      const bool inf = lower(at, 0) == 'i' && lower(at, 1) == 'n' && lower(at, 2) == 'f';
      if (nan || inf) return true;
      ++at;
    }
  }
  return false;
}

bool PlacedPointUsable(const _POINTDOUBLE& p, const _MATRIXDOUBLE& m) {
  const _POINTDOUBLE placed = p.ApplyTransform(m);
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(placed.x) <= kLargestPlacedCoordinate &&
         std::fabs(placed.y) <= kLargestPlacedCoordinate;
}

// Whether flattening the curve could give a point that is not usable. Its flattened
// points are midpoints of midpoints of the four points, inside their box while no sum
// of two overflows; and placing is monotone in each coordinate (every rounded product
// and sum in it is), so over that box each placed coordinate is extreme at a corner.
// Where the box's four corners are usable, every flattened point is: the flattening,
// most of the time spent on a request's inputs, is then not needed to tell.
bool CurveMayPlaceUnusable(const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
                           const _POINTDOUBLE& end, const _MATRIXDOUBLE& m) {
  constexpr double kMidpointSafeMagnitude = DBL_MAX / 4;
  double minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
  for (const _POINTDOUBLE* p : {&control1, &control2, &end}) {
    minX = std::min(minX, p->x), minY = std::min(minY, p->y);
    maxX = std::max(maxX, p->x), maxY = std::max(maxY, p->y);
  }
  for (const _POINTDOUBLE* p : {&start, &control1, &control2, &end}) {
    if (!(std::fabs(p->x) < kMidpointSafeMagnitude && std::fabs(p->y) < kMidpointSafeMagnitude)) return true;
  }
  return !(PlacedPointUsable({minX, minY}, m) && PlacedPointUsable({minX, maxY}, m) &&
           PlacedPointUsable({maxX, minY}, m) && PlacedPointUsable({maxX, maxY}, m));
}

bool IsReadersNoPoint(const _POINTDOUBLE& p) { return p.x <= -DBL_MAX && p.y <= -DBL_MAX; }

// Whether a point of the text's reading is placed beyond the range. (The reader's marker
// of a command without a point, which the bounds skip, never counts.)
bool PointRefused(const _POINTDOUBLE& p, const _MATRIXDOUBLE& m) {
  return !IsReadersNoPoint(p) && !PlacedPointUsable(p, m);
}

// Whether every point SVGPathUtil::GetPathPoints lists for a text read alike into these
// nodes is known usable from the box of all their points at once, as CurveMayPlaceUnusable
// tells it of one curve: each listed point, a curve's flattened ones too, lies in that
// box. False where the box does not show it (the nodes are then asked one by one).
bool NodesBoxShowsEveryPointUsable(const std::vector<_SVGPathDataNode>& nodes, const _MATRIXDOUBLE& m) {
  constexpr double kMidpointSafeMagnitude = DBL_MAX / 4;
  _POINTDOUBLE min{DBL_MAX, DBL_MAX};
  _POINTDOUBLE max{-DBL_MAX, -DBL_MAX};
  auto add = [&](const _POINTDOUBLE& p) {
    // (Not finite, a coordinate fails the test.)
    if (!(std::fabs(p.x) < kMidpointSafeMagnitude && std::fabs(p.y) < kMidpointSafeMagnitude)) return false;
    min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y);
    return true;
  };
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C' && !(add(node.start) && add(node.control1) && add(node.control2))) return false;
    if (!add(node.end)) return false;
  }
  if (min.x > max.x) return true;
  return PlacedPointUsable(min, m) && PlacedPointUsable({min.x, max.y}, m) && PlacedPointUsable({max.x, min.y}, m) &&
         PlacedPointUsable(max, m);
}

// The points SVGPathUtil::GetPathPoints lists for a text read alike into these nodes,
// each curve's interior only where CurveMayPlaceUnusable asks for it: is any refused?
bool NodesHoldRefusedPoint(const std::vector<_SVGPathDataNode>& nodes, const _MATRIXDOUBLE& m) {
  if (NodesBoxShowsEveryPointUsable(nodes, m)) return false;
  CubicBezierFlattener flattener;
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C' && !IsReadersNoPoint(node.start) &&
        CurveMayPlaceUnusable(node.start, node.control1, node.control2, node.end, m)) {
      flattener.Clear();
      flattener.RecursiveSubdivide(0, false, node.start.x, node.start.y, node.control1.x, node.control1.y,
                                   node.control2.x, node.control2.y, node.end.x, node.end.y);
      for (const _POINTDOUBLE& p : flattener.points)
        if (PointRefused(p, m)) return true;
    }
    if (PointRefused(node.end, m)) return true;
  }
  return false;
}

bool TextHoldsRefusedPoint(const std::string& text, const _MATRIXDOUBLE& m) {
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(
      text, points,
      [&m](const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
           const _POINTDOUBLE& end) { return CurveMayPlaceUnusable(start, control1, control2, end, m); });
  for (const _POINTDOUBLE& p : points)
    if (PointRefused(p, m)) return true;
  return false;
}

// An input whose numbers are not finite, or whose points are placed beyond the range
// the engine works in, has no geometry to answer with: the group's scale and corner
// would be infinite or undefined and the engine would drop its subpaths without a word.
// Every contour counts, active or not: the group's scale is measured over all of them.
// The points are SVGPathUtil's reading of the text; where the nodes already read are
// known to be the same (raw.readAlike), they are taken from those.
void RefuseUnusableNumbers(const PlacedInput& input, const RawPathNodes* raw, const char* request) {
  const _MATRIXDOUBLE& m = input.matrix;
  for (const double value : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(value)) {
      common_throw_error(kCommonStatusInvalidParameter, std::string(request) + ": path transform is not finite", "");
    }
  }
  // A text read alike was read to its end in the simple form: every character in it is
  // a command letter M, L, C or Z, a space or one of a number run's ("0-9.-e+"), so it
  // spells no such word and need not be scanned for one.
  const bool readAlike = raw != nullptr && raw->readAlike;
  const bool refused = readAlike ? NodesHoldRefusedPoint(raw->nodes, m)
                                 : SpellsNonFiniteNumber(input.rawText) || TextHoldsRefusedPoint(input.rawText, m);
  if (refused) {
    common_throw_error(kCommonStatusInvalidParameter,
                       std::string(request) + ": path coordinates must be finite and placed within 5e14", "");
  }
}

// Raw text, info text and matrix of one input, without the check of its numbers.
void ReadInput(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey, PlacedInput& input) {
  input.matrix = MatrixOf(data.transform());
  if (data.is_encrypted()) {
    DecryptInput(data, pathKey, input);
  } else {
    input.rawText = data.path();
  }
}

}  // namespace

void PrepareInput(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey, PlacedInput& input,
                  const char* request) {
  ReadInput(data, pathKey, input);
  RefuseUnusableNumbers(input, nullptr, request);
}

PlacedInputs PlaceInputs(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                         const std::vector<uint8_t>& pathKey, const char* request) {
  PlacedInputs placed;
  // The transformed contours stay doubles from here to the texts handed on, as plain
  // nodes: the model's text form (ContoursPath) is for the debug document only.
  std::vector<std::vector<_SVGPathDataNode>>& transformed = placed.transformed;
  transformed.resize(static_cast<size_t>(paths.size()));
  placed.inputs.reserve(static_cast<size_t>(paths.size()));
  // The first input's raw bounds, for the scale, and whether its placed bounds are the
  // same (the nodes measured kept, every one of them as it was).
  _POINTDOUBLE rawMin, rawMax;
  bool firstPlacedAsRead = false;
  for (const NativePathOperation::PathData& data : paths) {
    const size_t i = placed.inputs.size();
    PlacedInput& input = placed.inputs.emplace_back();
    ReadInput(data, pathKey, input);
    // Each text is read into nodes once; the check and the raw bounds take their points
    // from those where the text is read alike, and read it themselves where not.
    RawPathNodes raw = ReadRawPathNodes(input.rawText);
    RefuseUnusableNumbers(input, &raw, request);
    const size_t rawCount = raw.nodes.size();
    if (i == 0) {
      if (raw.readAlike) {
        PlacedPathBounds(raw.nodes, rawMin, rawMax);
        firstPlacedAsRead = PlacingKeepsValues(raw.nodes, input.matrix);
      } else {
        SVGPathUtil::GetPathBounds(input.rawText, rawMin, rawMax);
      }
    }
    input.activeFlags.assign(data.contour_active_flags().begin(), data.contour_active_flags().end());
    transformed[i] = PlaceRawNodes(std::move(raw.nodes), input.activeFlags, input.matrix);
    if (i == 0) firstPlacedAsRead = firstPlacedAsRead && transformed[i].size() == rawCount;
  }
  if (placed.inputs.empty()) return placed;

  // The first input's bounds give the scale; the group's corner is the least point of all.
  _POINTDOUBLE firstMin = rawMin, firstMax = rawMax;
  if (!firstPlacedAsRead) PlacedPathBounds(transformed.front(), firstMin, firstMax);
  placed.groupScale.width = (firstMax.x - firstMin.x) / (rawMax.x - rawMin.x);
  placed.groupScale.height = (firstMax.y - firstMin.y) / (rawMax.y - rawMin.y);

  // Inputs without points have no place in the group; without any, its corner is the
  // origin.
  const _POINTDOUBLE groupMin = PlacedGroupMin(transformed);
  placed.groupOffset = groupMin.x == DBL_MAX ? _POINTDOUBLE{0, 0} : groupMin;
  return placed;
}

std::string PlacedInputs::TransformedText(size_t i) const {
  const PlacedInput& input = inputs.at(i);
  _SVGContours contours;
  contours.ParseSVGPath(input.rawText);
  contours.SetContourClientData(input.activeFlags, input.matrix);
  return contours.ContoursPath();
}

std::string PlacedInputs::OffsetText(size_t i) const {
  return PlacedPathText(transformed.at(i), -groupOffset.x, -groupOffset.y, PathNumberForm::kFixed);
}

std::string PlacedInputs::EngineText(size_t i) const {
  return PlacedPathText(transformed.at(i), -groupOffset.x, -groupOffset.y, PathNumberForm::kRoundTrip);
}

std::string JoinInfoTexts(const PlacedInputs& placed) {
  std::string joined;
  for (size_t i = 0; i < placed.inputs.size(); ++i) {
    if (i > 0) joined += ",";
    joined += placed.inputs[i].infoText;
  }
  return joined;
}

void FillGroupResult(const std::string& pathText, const std::string& infoTag, const PlacedInputs& placed,
                     const std::vector<uint8_t>& pathKey, NativePathOperation::PathResult& result) {
  _POINTDOUBLE min, max;
  SVGPathUtil::GetPathBounds(pathText, min, max);
  FillGroupResult(std::string(pathText), min, max, infoTag, placed, pathKey, result);
}

void FillGroupResult(std::string pathText, const _POINTDOUBLE& min, const _POINTDOUBLE& max, const std::string& infoTag,
                     const PlacedInputs& placed, const std::vector<uint8_t>& pathKey,
                     NativePathOperation::PathResult& result) {
  const bool hasPoints = min.x <= max.x;

  if (pathKey.empty()) {
    result.set_path(std::move(pathText));
  } else {
    EncryptionUtil::EncryptPathWithDefaultKey(pathText, "{" + infoTag + ":[" + JoinInfoTexts(placed) + "]}", pathKey,
                                              *result.mutable_path());
  }
  result.mutable_layer_native_size()->set_height(hasPoints ? max.y - min.y : 0);
  result.mutable_layer_native_size()->set_width(hasPoints ? max.x - min.x : 0);
  result.mutable_group_offset()->set_x(placed.groupOffset.x);
  result.mutable_group_offset()->set_y(placed.groupOffset.y);
  result.mutable_group_scale()->set_width(placed.groupScale.width);
  result.mutable_group_scale()->set_height(placed.groupScale.height);
}

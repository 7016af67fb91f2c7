// Decrypting, masking, transforming and grouping the input paths.
#include "PlacedInputs.h"

#include <cfloat>
#include <stdexcept>
#include <utility>

#include "PlacedPathText.h"
#include "util/CommonError.h"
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

}  // namespace

void PrepareInput(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey, PlacedInput& input) {
  input.matrix = MatrixOf(data.transform());
  if (data.is_encrypted()) {
    DecryptInput(data, pathKey, input);
  } else {
    input.rawText = data.path();
  }
}

PlacedInputs PlaceInputs(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                         const std::vector<uint8_t>& pathKey) {
  PlacedInputs placed;
  // The transformed contours stay doubles from here to the texts handed on, as plain
  // nodes: the model's text form (ContoursPath) is for the debug document only.
  std::vector<std::vector<_SVGPathDataNode>>& transformed = placed.transformed;
  transformed.resize(static_cast<size_t>(paths.size()));
  for (const NativePathOperation::PathData& data : paths) {
    PlacedInput& input = placed.inputs.emplace_back();
    PrepareInput(data, pathKey, input);
    input.activeFlags.assign(data.contour_active_flags().begin(), data.contour_active_flags().end());
    transformed[placed.inputs.size() - 1] = PlacedPathNodes(input.rawText, input.activeFlags, input.matrix);
  }
  if (placed.inputs.empty()) return placed;

  // The first input's bounds give the scale; the group's corner is the least point of all.
  _POINTDOUBLE firstMin, firstMax;
  PlacedPathBounds(transformed.front(), firstMin, firstMax);
  _POINTDOUBLE rawMin, rawMax;
  SVGPathUtil::GetPathBounds(placed.inputs.front().rawText, rawMin, rawMax);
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

void FillGroupResult(std::string pathText, const _POINTDOUBLE& min, const _POINTDOUBLE& max,
                     const std::string& infoTag, const PlacedInputs& placed, const std::vector<uint8_t>& pathKey,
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

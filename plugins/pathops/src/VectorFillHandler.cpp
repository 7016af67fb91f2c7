// The vector-fill handler: every placed input filled, the fills answered as one path,
// placed like a weld result and encrypted when the host gave a path key.
#include "DebugDocument.h"
#include "PathOperation.h"
#include "PlacedInputGroups.h"
#include "PlacedInputs.h"
#include "fills/VectorFill.h"
#include "util/CommonError.h"
#include "util/KelvoLog.h"
#include "util/StringUtil.h"

void PathOperation::VectorFill(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                               const NativePathOperation::PBMatVectorFillData& settings,
                               google::protobuf::RepeatedPtrField<NativePathOperation::PathResult>& results) {
  KELVO_LOG(mLogName, TRACE) << "--> "
                             << "VectorFill";
  // The group's scale is measured on the first input; without one there is nothing
  // to fill or to measure.
  if (paths.empty()) common_throw_error(kCommonStatusInvalidParameter, "VectorFill: no paths to fill", "");
  const PlacedInputs placed = PlaceInputs(paths, mPathKey, "VectorFill");

  const bool debug = KelvoFILELog::ReportingLevel() >= DEBUG;
  DebugDocument document;
  if (debug) AddPlacedInputGroups(placed, document);
  const std::string toGroup = DebugDocument::Translate(placed.groupOffset.x, placed.groupOffset.y);

  std::string fills;
  // Strokes trace the outline they fill: once an encrypted input has been filled, the
  // accumulated fills stay out of the debug document.
  bool fillsShowSecret = false;
  for (size_t k = 0; k < placed.inputs.size(); ++k) {
    const bool secret = placed.inputs[k].arrivedEncrypted;
    const std::string offsetText = placed.OffsetText(k);
    if (debug) {
      document.BeginGroup("lWeldResult");
      if (!secret) document.AddPath(DebugDocument::Colour(k + 1), toGroup, offsetText);
    }
    fills += pathops::fills::CreateVectorFill(offsetText, settings);
    fillsShowSecret = fillsShowSecret || secret;
    if (debug) {
      if (!fillsShowSecret) document.AddPath(DebugDocument::Colour(k + 2), toGroup, fills);
      document.EndGroup();
    }
  }
  StringUtil::Trim(fills, " ");

  FillGroupResult(fills, "V", placed, mPathKey, *results.Add());

  if (debug) document.Write(mDebugFolder, "VectorFillResult");
  KELVO_LOG(mLogName, TRACE) << "<-- "
                             << "VectorFill";
}

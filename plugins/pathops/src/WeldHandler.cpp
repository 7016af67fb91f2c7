// The weld handler: every placed input joined into one outline at the group origin,
// answered with its placement and encrypted when the host gave a path key.
#include <utility>
#include <vector>

#include "DebugDocument.h"
#include "EngineCall.h"
#include "EngineNodeList.h"
#include "PathOperation.h"
#include "PlacedInputGroups.h"
#include "PlacedInputs.h"
#include "PlacedPathText.h"
#include "util/CommonError.h"
#include "util/KelvoLog.h"
#include "util/StringUtil.h"

namespace {

// The steps of the union as a pairwise fold in input order, one group per step: the
// union before the step, the input it takes in and the union after it. Once an
// encrypted input is part of the union, the union stays out of the document.
void AddFoldSteps(const PlacedInputs& placed, DebugDocument& document) {
  const std::string toGroup = DebugDocument::Translate(placed.groupOffset.x, placed.groupOffset.y);
  std::string welded = placed.EngineText(0);
  bool weldedShowsSecret = placed.inputs.front().arrivedEncrypted;
  for (size_t k = 1; k < placed.inputs.size(); ++k) {
    const PlacedInput& input = placed.inputs[k];
    std::string next = engine_call::WeldPathTexts({welded, placed.EngineText(k)}, "Weld");
    document.BeginGroup("lWeldResult");
    if (!weldedShowsSecret) document.AddPath(DebugDocument::Colour(k), toGroup, welded);
    if (!input.arrivedEncrypted) document.AddPath(DebugDocument::Colour(k + 1), toGroup, placed.OffsetText(k));
    if (!weldedShowsSecret && !input.arrivedEncrypted) document.AddPath(DebugDocument::Colour(k + 2), toGroup, next);
    document.EndGroup();
    weldedShowsSecret = weldedShowsSecret || input.arrivedEncrypted;
    welded = std::move(next);
  }
}

// Three inputs or more are handed to the engine as their placed values, sparing the
// writing and reading of their texts; the engine then takes the values exactly, not as
// its reader would round their texts. False, with nothing noted, where the engine asks
// for the texts (fewer inputs, or one that reads as nothing).
bool WeldPlacedNodes(const PlacedInputs& placed, std::string& welded, WrittenPathNodes& written) {
  if (placed.inputs.size() <= 2) return false;
  std::vector<PathNodeList> nodes;
  nodes.reserve(placed.inputs.size());
  for (const std::vector<_SVGPathDataNode>& input : placed.transformed)
    nodes.push_back(EngineNodeList(input, -placed.groupOffset.x, -placed.groupOffset.y));
  return engine_call::WeldPathNodes(nodes, "Weld", welded, &written);
}

}  // namespace

void PathOperation::Weld(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                         NativePathOperation::PathResult& result) {
  // The group's scale is measured on the first input; without one there is nothing
  // to weld or to measure.
  if (paths.empty()) common_throw_error(kCommonStatusInvalidParameter, "Weld: no paths to weld", "");
  const PlacedInputs placed = PlaceInputs(paths, mPathKey, "Weld");

  const bool debug = KelvoFILELog::ReportingLevel() >= DEBUG;
  DebugDocument document;
  if (debug) AddPlacedInputGroups(placed, document);

  // One input is answered as it was placed, in TransformPath's number form; more are
  // united in one engine run from their exact texts (or their placed values).
  // The engine's answer is measured on the nodes it noted as it wrote them, the same
  // values its text reads back as; the answer is read again only where they do not stand
  // for all of it.
  std::string welded;
  WrittenPathNodes written;
  written.continued = false;
  if (placed.inputs.size() == 1) {
    welded = placed.OffsetText(0);
  } else {
    written.continued = true;
    if (!WeldPlacedNodes(placed, welded, written)) {
      std::vector<std::string> texts;
      texts.reserve(placed.inputs.size());
      for (size_t i = 0; i < placed.inputs.size(); ++i) texts.push_back(placed.EngineText(i));
      welded = engine_call::WeldPathTexts(texts, "Weld", &written);
    }
  }
  if (debug) AddFoldSteps(placed, document);
  StringUtil::Trim(welded, " ");

  _POINTDOUBLE min, max;
  if (!WrittenNodesBounds(written, min, max)) PathTextBounds(welded, min, max);
  FillGroupResult(std::move(welded), min, max, "W", placed, mPathKey, result);

  if (debug) document.Write(mDebugFolder, "WeldResult");
}

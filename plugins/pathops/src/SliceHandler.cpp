// The slice handler: two placed paths cut into A minus B, B minus A and their shared
// part, each answered at its own origin with the numbers that put it back.
#include <algorithm>

#include "DebugDocument.h"
#include "EngineCall.h"
#include "PathOperation.h"
#include "PlacedInputs.h"
#include "PlacedPathText.h"
#include "util/EncryptionUtil.h"
#include "util/KelvoLog.h"
#include "util/SVGPath.h"

namespace {

// One slice input at each stage: as sent, under its mask and matrix, and reduced to
// its active contours in the group frame (taken over as doubles, not through text).
struct SliceSource {
  // Its matrix and infoText are read again after the parse, and arrivedEncrypted decides what the
  // debug document may show.
  PlacedInput input;
  // As sent, before mask and matrix; its size is the divisor of the group scale.
  _SVGContours raw;
  _SVGContours transformed;
  // Baked in PrepareSource, then moved by minus the group offset in Slice; FillPieceResult needs
  // it after that move.
  _SVGContours placed;
};

// Fills the stages in order, each from the one before: text to raw, raw with flags and matrix to
// transformed, active contours of that to placed.
void PrepareSource(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey,
                   SliceSource& source) {
  PrepareInput(data, pathKey, source.input, "Slice");
  source.raw.ParseSVGPath(source.input.rawText);
  // A copy, so that raw keeps the bounds it had before the matrix.
  source.transformed = source.raw;
  const std::vector<uint32_t> flags(data.contour_active_flags().begin(), data.contour_active_flags().end());
  source.transformed.SetContourClientData(flags, source.input.matrix);
  source.placed = BakedActiveContours(source.transformed);
}

// One side above zero is enough, so a level line of width 40 and height 0 still counts; a single
// point or an empty rectangle does not.
bool HasExtent(const _RECTDOUBLE& rect) { return rect.size.width > 0 || rect.size.height > 0; }

_MATRIXDOUBLE Translation(double x, double y) { return _MATRIXDOUBLE(1, 0, 0, 1, x, y); }

// A piece of the slice in the group frame and a copy moved to its own origin.
struct SlicePiece {
  _SVGContours inGroup;
  _SVGContours atOrigin;
};

// Parses the engine's answer once and keeps two copies: inGroup gives the piece's offset and size,
// atOrigin the path that is sent. Slice tells an empty piece by its contours.
SlicePiece MakePiece(const std::string& pathText) {
  SlicePiece piece;
  piece.inGroup.ParseSVGPath(pathText);
  piece.atOrigin = piece.inGroup;
  // Taken from inGroup, which stays where it is while atOrigin is moved.
  const _RECTDOUBLE& r = piece.inGroup.boundingRect;
  piece.atOrigin.SetAllContourTransform(Translation(-r.origin.x, -r.origin.y));
  return piece;
}

// Measures one piece against one source. The piece and source.placed must both be in the group
// frame, so Slice calls this after moving the placed contours.
void FillPieceResult(const SlicePiece& piece, const SliceSource& source, const std::string& infoText,
                     const std::vector<uint8_t>& pathKey, NativePathOperation::PathResult& result) {
  const _RECTDOUBLE& r = piece.inGroup.boundingRect;
  const _RECTDOUBLE& p = source.placed.boundingRect;
  const _RECTDOUBLE& t = source.transformed.boundingRect;
  const _RECTDOUBLE& q = source.raw.boundingRect;
  const std::string path = piece.atOrigin.ContoursPath();
  if (pathKey.empty()) {
    result.set_path(path);
  } else {
    // The info text names both inputs, whichever source the piece is measured against.
    EncryptionUtil::EncryptPathWithDefaultKey(path, infoText, pathKey, *result.mutable_path());
  }
  result.mutable_layer_native_size()->set_height(r.size.height);
  result.mutable_layer_native_size()->set_width(r.size.width);
  result.mutable_layer_offset()->set_x(r.origin.x);
  result.mutable_layer_offset()->set_y(r.origin.y);
  // Both origins are in the group frame, so the group offset cancels out: a piece at x 30 from a
  // source at x 10 gives 20.
  result.mutable_layer_offset_from_source()->set_x(r.origin.x - p.origin.x);
  result.mutable_layer_offset_from_source()->set_y(r.origin.y - p.origin.y);
  // Two factors that multiply to piece size over raw size: a raw width of 100 transformed to 200
  // with a piece 50 wide gives a layer scale of 0.25 and a group scale of 2, together 0.5.
  result.mutable_layer_scale()->set_width(r.size.width / t.size.width);
  result.mutable_layer_scale()->set_height(r.size.height / t.size.height);
  result.mutable_group_scale()->set_width(t.size.width / q.size.width);
  result.mutable_group_scale()->set_height(t.size.height / q.size.height);
}

// The sources' stages; an input that arrived encrypted is left out.
void AddSourceGroups(const SliceSource& a, const SliceSource& b, const std::string& toGroup, DebugDocument& document) {
  const SliceSource* sources[] = {&a, &b};
  const char* colours[] = {"red", "green"};
  document.BeginGroup("inGroupPathsRaw");
  for (size_t i = 0; i < 2; ++i) {
    if (sources[i]->input.arrivedEncrypted) continue;
    // Raw points are drawn under the input's matrix, while the transformed ones below are drawn
    // without one.
    document.AddPath(colours[i], sources[i]->input.matrix.ToSVGString(), sources[i]->raw.ContoursPath());
  }
  document.EndGroup();
  document.BeginGroup("inGroupPathsTransformed");
  for (size_t i = 0; i < 2; ++i) {
    if (!sources[i]->input.arrivedEncrypted) document.AddPath(colours[i], "", sources[i]->transformed.ContoursPath());
  }
  document.EndGroup();
  document.BeginGroup("inGroupPathsOffset");
  for (size_t i = 0; i < 2; ++i) {
    // The placed contours were already moved by minus the group offset, so toGroup puts them back
    // over the other two stages.
    if (!sources[i]->input.arrivedEncrypted) document.AddPath(colours[i], toGroup, sources[i]->placed.ContoursPath());
  }
  document.EndGroup();
}

// Every piece draws on both inputs, so none is shown when either arrived encrypted.
void AddPieceGroups(const SlicePiece* const (&pieces)[3], const _POINTDOUBLE& groupOffset, bool showPieces,
                    DebugDocument& document) {
  const char* colours[] = {"red", "green", "blue"};
  const std::string toGroup = DebugDocument::Translate(groupOffset.x, groupOffset.y);
  document.BeginGroup("lSliceResult");
  // The flag is tested in the loop, so the group is written even when it stays empty.
  for (size_t i = 0; showPieces && i < 3; ++i) {
    document.AddPath(colours[i], toGroup, pieces[i]->inGroup.ContoursPath(), "  ");
  }
  document.EndGroup();
  document.BeginGroup("lSliceResultOffset");
  for (size_t i = 0; showPieces && i < 3; ++i) {
    // The copy at the piece's own origin, put back by its offset, lands where the
    // piece lies in the group.
    const _RECTDOUBLE& r = pieces[i]->inGroup.boundingRect;
    document.AddPath(colours[i], DebugDocument::Translate(r.origin.x + groupOffset.x, r.origin.y + groupOffset.y),
                     pieces[i]->atOrigin.ContoursPath(), "  ");
  }
  document.EndGroup();
}

}  // namespace

// Prepares both sources, moves them to a common group origin, runs three boolean operations on
// their texts and measures each piece against its source. The group offset must be found before
// the move and the texts written after it.
void PathOperation::Slice(const NativePathOperation::PathData& pathA, const NativePathOperation::PathData& pathB,
                          NativePathOperation::SliceResult& answer) {
  SliceSource a, b;
  PrepareSource(pathA, mPathKey, a);
  PrepareSource(pathB, mPathKey, b);

  // A source without active points has no place in the group.
  _POINTDOUBLE groupOffset{0, 0};
  const bool aCounts = HasExtent(a.placed.boundingRect);
  const bool bCounts = HasExtent(b.placed.boundingRect);
  if (aCounts && bCounts) {
    // The smaller of each coordinate by itself: origins (10, 50) and (30, 20) give (10, 20), which
    // need not be the origin of either source.
    groupOffset = {std::min(a.placed.boundingRect.origin.x, b.placed.boundingRect.origin.x),
                   std::min(a.placed.boundingRect.origin.y, b.placed.boundingRect.origin.y)};
  } else if (aCounts || bCounts) {
    groupOffset = (aCounts ? a : b).placed.boundingRect.origin;
  }
  const _MATRIXDOUBLE toGroup = Translation(-groupOffset.x, -groupOffset.y);
  a.placed.SetAllContourTransform(toGroup);
  b.placed.SetAllContourTransform(toGroup);

  // The contours are already in the group frame, so no further offset is given.
  const std::string textA = PlacedPathText(a.placed, 0, 0, PathNumberForm::kRoundTrip);
  const std::string textB = PlacedPathText(b.placed, 0, 0, PathNumberForm::kRoundTrip);
  const SlicePiece aMinusB =
      MakePiece(engine_call::CombinePathTexts(textA, textB, BooleanOperation::kDifference, "Slice"));
  // A difference depends on the order of its operands, so the texts are swapped here; the
  // intersection does not, and one run serves both sources.
  const SlicePiece bMinusA =
      MakePiece(engine_call::CombinePathTexts(textB, textA, BooleanOperation::kDifference, "Slice"));
  const SlicePiece aIntB =
      MakePiece(engine_call::CombinePathTexts(textA, textB, BooleanOperation::kIntersection, "Slice"));

  const std::string infoText = "{S:{A:" + a.input.infoText + ",B:" + b.input.infoText + "}}";
  answer.mutable_group_offset()->set_x(groupOffset.x);
  answer.mutable_group_offset()->set_y(groupOffset.y);
  // The mutable accessors create the submessage, so they are called only for a piece with
  // contours; an empty piece leaves its field unset.
  if (!aMinusB.inGroup.contours.empty()) FillPieceResult(aMinusB, a, infoText, mPathKey, *answer.mutable_a_minus_b());
  if (!bMinusA.inGroup.contours.empty()) FillPieceResult(bMinusA, b, infoText, mPathKey, *answer.mutable_b_minus_a());
  if (!aIntB.inGroup.contours.empty()) {
    // The shared part is answered twice with the same path, size and layer offset; the offset from
    // the source and the scales differ, as they are measured on A and then on B.
    FillPieceResult(aIntB, a, infoText, mPathKey, *answer.mutable_a_int_b());
    FillPieceResult(aIntB, b, infoText, mPathKey, *answer.mutable_b_int_a());
  }

  if (KelvoFILELog::ReportingLevel() >= DEBUG) {
    DebugDocument document;
    AddSourceGroups(a, b, DebugDocument::Translate(groupOffset.x, groupOffset.y), document);
    const SlicePiece* const pieces[3] = {&aMinusB, &bMinusA, &aIntB};
    AddPieceGroups(pieces, groupOffset, !a.input.arrivedEncrypted && !b.input.arrivedEncrypted, document);
    document.Write(mDebugFolder, "SliceResult");
  }
}

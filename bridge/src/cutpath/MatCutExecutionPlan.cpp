/*
 * Builds a cutting plan from a mat's paths and selected tools. The paths are optionally split into
 * contours, given a material stretch, sorted, and turned into draw vectors; the result is then
 * copied into the plan, where totals and distances are worked out. Each stage reads what the one
 * before it wrote, so their order matters: vector counts and measures exist only after conversion.
 * The caller's mat is changed up to the conversion, while the later totals go only into the plan's
 * copy and the progress message.
 */
#include "cutpath/MatCutExecutionPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/PointsPerInch.h"
#include "cutpath/MatPathOrdering.h"
#include "cutpath/PathToDrawVectors.h"
#include "cutpath/ToolSettingsRules.h"
#include "util/SVGPathUtil.h"
#include "util/StringUtil.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr unsigned long kPlanIdLength = 8;
constexpr double kFinestTolerance = 0.01;
// Metrics start from a box this far out, and an extent of exactly 0 counts as this.
constexpr double kMetricsStart = 99999.0;
constexpr double kFlatExtent = 0.01;

LineToolMap MapFromTools(const nb::PBBridgeSelectedTools& tools) {
  LineToolMap map;
  // emplace leaves an existing key alone, so a later tool for the same line type does not replace
  // the first.
  for (const nb::PBToolInfo& tool : tools.tools()) map.emplace(tool.line(), tool.tool());
  return map;
}

bool EveryLineHasATool(const nb::PBMatPathData& mat, const LineToolMap& map) {
  // A mat without paths passes even when there are no tools at all.
  if (mat.image_data_size() == 0) return true;
  if (map.empty()) return false;
  for (const nb::PBMatPathData& path : mat.image_data()) {
    if (map.find(path.actual_path_type()) == map.end()) return false;
  }
  return true;
}

// The material stretch a path's lower edge lies in; a lower edge that gives no whole
// number of stretches in range leaves the path without a place.
int32_t Quadrant(const nb::PBMatPathData& path, int segmentLength) {
  const double lowerEdge = path.bounding_box().point().y() + path.bounding_box().size().height();
  // Rounding up counts stretches from 1: with 12-inch stretches at 72 points to the inch, a lower
  // edge at 864 gives 1 and one at 1000 gives 2.
  const double quadrant = std::ceil(lowerEdge / (segmentLength * kPointsPerInch));
  // The range is tested before the cast, because converting a double that does not fit an int32_t
  // is undefined. The negated form also catches NaN, and with it a segment length of 0, which
  // yields NaN or an infinity.
  if (!(quadrant >= std::numeric_limits<int32_t>::min() && quadrant < kUnplaceableQuadrant)) {
    return kUnplaceableQuadrant;
  }
  return static_cast<int32_t>(quadrant);
}

int SortingMethod(const nb::PBBridgeSelectedTools& tools, int machineType) {
  // An explicit choice of method wins; only the default depends on the machine type.
  if (tools.vector_sorting_method() != nb::VTMS_DEFAULT) return tools.vector_sorting_method();
  return machineType == NativeModel::TAMSEL_MT ? nb::VTMS_CSI_Y_DECREASING : nb::VTMS_CSI_Y_INCREASING;
}

int VectorCount(const nb::PBMatPathData& path) {
  int count = 0;
  for (const nb::PBPathSplitData& contour : path.path_split_data()) count += contour.vectors().vectors_size();
  return count;
}

// A tool's pass count, or 0 when it makes no more than one pass.
int PassCount(const nb::PBToolInfo& tool) {
  const NativeModel::PBTool& api = tool.tool_from_api();
  // Draft mode decides only when it asks for more than one pass. With a draft count of 1 and a
  // precision count of 3 the result is 3, even in draft mode.
  if (api.use_draft_mode() && api.draftmode().multipass() > 1) return api.draftmode().multipass();
  if (api.precisionmode().multipass() > 1) return api.precisionmode().multipass();
  return 0;
}

void SetPoint(NativeModel::PBPoint& out, const NativeModel::PBPoint& in) { out = in; }

}  // namespace

int GenerateMatCutExecutionPlan(const PathKey& key, const nb::PBBridgeSelectedTools& tools, bool restart,
                                int machineType, const LineToolMap* lineTools, nb::PBMatPathData& mat,
                                double& bladeAngle, nb::PBProgress& progress, nb::PBMatCutExecutionPlan& plan,
                                bool prepare, bool keepPathText, int segmentLength) {
  const LineToolMap map = lineTools != nullptr ? *lineTools : MapFromTools(tools);
  // This check comes before the plan, the mat or the progress is touched, so a refusal here leaves
  // all three as they were. A failed preparation further down returns after the plan has received
  // its id.
  if (!EveryLineHasATool(mat, map)) return nb::kInvalidMaterialSetting;
  plan.set_id(StringUtil::GenerateRandomString(kPlanIdLength));
  if (prepare) {
    const int prepared = ValidateMatPathGroups(key, mat, CiphertextWithoutKey::kKeepUnconverted);
    if (prepared != nb::kSuccess) return prepared;
  }
  // Quadrants are set after the preparation, which gives each contour its own bounding box, and
  // before the sort, which compares them.
  for (nb::PBMatPathData& path : *mat.mutable_image_data()) path.set_quadrant(Quadrant(path, segmentLength));
  SortMatPaths(mat, tools.first_pen(), SortingMethod(tools, machineType));
  // Conversion follows the sort because command numbers and the vectors handed from one contour to
  // the next depend on the final order.
  ConvertMatPathsToDrawVectors(tools, machineType, mat, bladeAngle, keepPathText);
  *plan.mutable_tool_info() = tools;
  *plan.mutable_mat_path_data() = mat;
  // Reads the tools and paths back from the plan, so both copies above must already be in place.
  CollectExecutionPlanTools(plan, map, progress, restart);
  ComputeSortingDistances(plan);
  return nb::kSuccess;
}

void ConvertMatPathsToDrawVectors(const nb::PBBridgeSelectedTools& tools, int machineType, nb::PBMatPathData& mat,
                                  double& bladeAngle, bool keepPathText) {
  const bool honourStart = tools.blade_angle_reset_configuration() == nb::BAR_HONOR_START_LOCATION;
  if (tools.blade_angle_reset_configuration() == nb::BAR_FORCE_BLADE_ANGLE_TO_PARAM) {
    bladeAngle = tools.blade_angle_to_force_after_every_path();
  }
  // Written so that a tolerance that is not a number falls back to the finest too.
  const double tolerance =
      tools.custom_bezier_tolerance() >= kFinestTolerance ? tools.custom_bezier_tolerance() : kFinestTolerance;
  nb::PBToolInfo tool;
  // Holds the vectors of the contour converted last. It lives outside both loops, so the first
  // contour of a path is converted with the last contour of the path before it; for the very first
  // contour it is empty.
  nb::PBDrawVectors previous;
  int number = 0;
  for (nb::PBMatPathData& path : *mat.mutable_image_data()) {
    // The search does not stop at a match, so the last tool listed for the line type is used.
    // Without a match, `tool` keeps its value from the path before.
    for (const nb::PBToolInfo& candidate : tools.tools()) {
      if (candidate.line() == path.actual_path_type()) tool = candidate;
    }
    ToolMotionValues settings;
    ComputeToolMotionSettings(machineType, tool, settings);
    for (nb::PBPathSplitData& contour : *path.mutable_path_split_data()) {
      nb::PBDrawVectors* vectors = contour.mutable_vectors();
      AppendDrawVectorsAfter(contour.path(), honourStart, settings.algorithm, settings.tool, *vectors, previous,
                             settings.bladeOffset, tolerance, machineType);
      // Numbers run on over contours and paths: contours of 3 and 2 vectors get 0 to 2 and 3 to 4.
      for (nb::PBDrawVector& vector : *vectors->mutable_vectors()) vector.set_command_number(number++);
      // The text may go only now, since the conversion above reads it.
      if (!keepPathText) contour.clear_path();
      previous = *vectors;
    }
  }
}

void CollectExecutionPlanTools(nb::PBMatCutExecutionPlan& plan, const LineToolMap& lineTools, nb::PBProgress& progress,
                               bool restart) {
  // The mat totals are built up by addition further down, so figures left from an earlier job
  // would be counted again without this reset.
  progress.clear_line_progress();
  progress.clear_current_operation();
  progress.clear_current_percentage();
  progress.clear_average_last_five_seconds();
  progress.clear_total_bytes_to_write();
  progress.clear_cut();
  progress.clear_draw();
  progress.clear_mat();
  progress.clear_scan();
  progress.clear_score();
  progress.clear_finished_path();
  progress.clear_next_path();

  nb::PBMatPathData& mat = *plan.mutable_mat_path_data();
  for (nb::PBMatPathData& path : *mat.mutable_image_data()) {
    path.set_art_tool(
        static_cast<NativeModel::PBToolType>(LookupToolLocationValue(path.actual_path_type(), lineTools)));
    // One pass is the starting value; the tool loop below reads it back for a tool whose PassCount
    // is 0, and replaces it when the tool makes several.
    path.set_total_num_passes(1);
    const uint64_t count = static_cast<uint64_t>(VectorCount(path));
    path.set_total_v3(count);
    path.set_total_this_pass_v3(count);
    path.clear_path_data();
  }

  const auto& tools = plan.tool_info().tools();
  // True only when both hold: a restart and a tangential blade among the tools. Any other restart
  // is counted like a fresh job.
  const bool tangentialRestart = restart && std::any_of(tools.begin(), tools.end(), [](const nb::PBToolInfo& t) {
                                   return t.tool() == NativeModel::TANGENTIAL_BLADE_TT;
                                 });
  for (const nb::PBToolInfo& tool : tools) {
    nb::PBCommonTool* line = progress.add_line_progress();
    line->set_current_pass(0);
    line->set_sent_v3(0);
    line->set_total_v3(0);
    line->set_line_type(tool.line());
    const int passes = PassCount(tool);
    const bool tangential = tool.tool() == NativeModel::TANGENTIAL_BLADE_TT;
    line->set_total_num_passes(tangentialRestart && tangential ? 1 : passes);
    for (nb::PBMatPathData& path : *mat.mutable_image_data()) {
      if (path.actual_path_type() != tool.line()) continue;
      const int count = VectorCount(path);
      if (tangentialRestart) {
        path.set_total_num_passes(1);
        if (tangential) {
          path.set_sent_v3(0);
          path.set_sent_this_pass_v3(0);
          path.set_total_v3(static_cast<uint64_t>(count));
          line->set_sent_v3(0);
          line->set_total_v3(line->total_v3() + count);
        } else {
          // Lines of the other tools were cut before the restart.
          path.set_sent_v3(1);
          // One sent out of one makes the path and its line read as complete. If the tangential
          // line has 40 vectors and one other line has paths, the mat stands at 1 of 41.
          path.set_sent_this_pass_v3(1);
          path.set_total_v3(1);
          line->set_sent_v3(1);
          line->set_total_v3(1);
        }
        continue;
      }
      const int pathPasses = passes > 1 ? passes : static_cast<int>(path.total_num_passes());
      path.set_total_num_passes(static_cast<uint32_t>(pathPasses));
      // The total covers all passes while total_this_pass_v3 keeps the count of one: 40 vectors in
      // 3 passes give 120 and 40. The casts here and below widen the numbers before multiplying,
      // so the product is not formed in int.
      path.set_total_v3(static_cast<uint64_t>(pathPasses) * count);
      line->set_sent_v3(line->sent_v3() + path.sent_v3());
      line->set_total_v3(line->total_v3() + static_cast<int64_t>(pathPasses) * count);
    }
    // Added once per tool, after its line entry is final.
    progress.mutable_mat()->set_sent_v3(progress.mat().sent_v3() + line->sent_v3());
    progress.mutable_mat()->set_total_v3(progress.mat().total_v3() + line->total_v3());
  }
}

void ComputePathMetrics(nb::PBMatPathData& path) {
  _POINTDOUBLE minimum{kMetricsStart, kMetricsStart};
  _POINTDOUBLE maximum{-kMetricsStart, -kMetricsStart};
  // The first step is measured from (0, 0), and `previous` is not reset between contours, so the
  // length includes the moves between them. Points (3, 4) and (3, 10) give 5 + 6 = 11. The summed
  // steps are previous minus current and come to (-3, -10), the last point negated.
  _POINTDOUBLE previous{0.0, 0.0};
  _POINTDOUBLE sum{0.0, 0.0};
  double length = 0.0;
  for (const nb::PBPathSplitData& contour : path.path_split_data()) {
    for (const nb::PBDrawVector& vector : contour.vectors().vectors()) {
      const _POINTDOUBLE p{vector.point().x(), vector.point().y()};
      SVGPathUtil::AccumulatePointBounds(p, minimum, maximum);
      const _POINTDOUBLE d{previous.x - p.x, previous.y - p.y};
      sum.x += d.x;
      sum.y += d.y;
      length += std::sqrt(d.x * d.x + d.y * d.y);
      previous = p;
    }
  }
  const auto extent = [](double span) { return span == 0.0 ? kFlatExtent : std::abs(span); };
  const double width = extent(maximum.x - minimum.x);
  const double height = extent(maximum.y - minimum.y);
  path.set_path_width_pt(width);
  path.set_path_height_pt(height);
  path.set_path_area_pt(width * height);
  path.set_path_length_pt(length);
  path.set_path_x_length_pt(sum.x);
  path.set_path_y_length_pt(sum.y);
}

void ComputeSortingDistances(nb::PBMatCutExecutionPlan& plan) {
  nb::PBSortingDistances& distances = *plan.mutable_sorting_distances();
  double width = 0.0, height = 0.0, area = 0.0, length = 0.0, x = 0.0, y = 0.0, total = 0.0;
  bool seen = false;
  for (nb::PBMatPathData& path : *plan.mutable_mat_path_data()->mutable_image_data()) {
    ComputePathMetrics(path);
    width += path.path_width_pt();
    height += path.path_height_pt();
    area += path.path_area_pt();
    length += path.path_length_pt();
    x += path.path_x_length_pt();
    y += path.path_y_length_pt();
    // A path whose first contour has no vectors still counts in the sums above but adds no move.
    if (path.path_split_data_size() == 0 || path.path_split_data(0).vectors().vectors_size() == 0) continue;
    NativeModel::PBPoint start;
    // The first path to get here keeps the default start (0, 0), so its move is measured from the
    // origin: ending at (30, 40) it counts 50 points. Later paths start at their own first vector.
    if (seen) SetPoint(start, path.path_split_data(0).vectors().vectors(0).point());
    seen = true;
    const nb::PBDrawVectors& last = path.path_split_data(path.path_split_data_size() - 1).vectors();
    if (last.vectors_size() == 0) continue;
    const NativeModel::PBPoint& end = last.vectors(last.vectors_size() - 1).point();
    const double move = std::hypot(end.x() - start.x(), end.y() - start.y());
    nb::PBSortingDistanceNode* node = distances.add_move_distances();
    SetPoint(*node->mutable_from_point(), start);
    SetPoint(*node->mutable_to_point(), end);
    node->set_move_distance_pt(move);
    node->set_move_distance_inch(move / kPointsPerInch);
    total += move;
  }
  distances.set_total_move_distance_pt(total);
  distances.set_total_move_distance_inch(total / kPointsPerInch);
  distances.set_cumulative_cut_width_pt(width);
  distances.set_cumulative_cut_height_pt(height);
  distances.set_cumulative_cut_area_pt(area);
  distances.set_cumulative_cut_length_pt(length);
  distances.set_cumulative_cut_x_pt(x);
  distances.set_cumulative_cut_y_pt(y);
}

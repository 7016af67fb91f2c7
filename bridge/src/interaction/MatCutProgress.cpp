// The mat cut's progress: the cut metrics summed path by path, and the 710 report
// with the per-path, per-line and mat counters, the time estimate and the machine's
// current tool values.
#include "base/ProgressEstimate.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "interaction/InteractionManager.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// PBCommonTool and PBCommonToolCut count alike but are different messages.
template <typename Counter>
void CountSent(Counter& counter, const nb::PBMatPathData& path, int64_t n) {
  // A step that would pass the total is dropped whole, not cut down to fit: at 95 of 100, n = 10
  // changes nothing, while n = 5 gives 100. A negative n takes progress back.
  if (n != 0 && counter.sent_v3() + n <= counter.total_v3()) {
    counter.set_sent_v3(counter.sent_v3() + n);
    // Counting forward reports the path's pass number plus one, so pass 0 shows as 1; with a
    // negative n the number is passed on unchanged.
    counter.set_current_pass(path.current_pass_v2() + (n > 0 ? 1 : 0));
    counter.set_pct(PercentOf(static_cast<double>(counter.sent_v3()), static_cast<double>(counter.total_v3())));
  }
  // Set outside the test, so the number of passes is right even when n is 0 or the step was
  // dropped.
  counter.set_total_num_passes(static_cast<int32_t>(path.total_num_passes()));
}

nb::PBMatPathData WithoutText(const nb::PBMatPathData& path) {
  nb::PBMatPathData copy = path;
  copy.clear_path_data();
  return copy;
}

}  // namespace

// With starting true the path's measures join the running totals; with false the deltas become 0
// and the totals stay. Each start must be reported once, or the path is summed twice: widths of
// 100 and then 50 give 150.
void MatCutInteractionV2::AccumulateCutMetrics(const PathData& path, bool starting) {
  nb::PBProgress& progress = *Message().mutable_progress();
  progress.set_delta_width_pt(starting ? path.path_width_pt() : 0);
  progress.set_delta_height_pt(starting ? path.path_height_pt() : 0);
  progress.set_delta_area_pt(starting ? path.path_area_pt() : 0);
  progress.set_delta_length_pt(starting ? path.path_length_pt() : 0);
  progress.set_delta_x_pt(starting ? path.path_x_length_pt() : 0);
  progress.set_delta_y_pt(starting ? path.path_y_length_pt() : 0);
  // The totals add the deltas just written above, so they have to come after them.
  progress.set_cumulative_width_pt(progress.cumulative_width_pt() + progress.delta_width_pt());
  progress.set_cumulative_height_pt(progress.cumulative_height_pt() + progress.delta_height_pt());
  progress.set_cumulative_area_pt(progress.cumulative_area_pt() + progress.delta_area_pt());
  progress.set_cumulative_length_pt(progress.cumulative_length_pt() + progress.delta_length_pt());
  progress.set_cumulative_x_pt(progress.cumulative_x_pt() + progress.delta_x_pt());
  progress.set_cumulative_y_pt(progress.cumulative_y_pt() + progress.delta_y_pt());
}

// Moves the counters by n and posts the whole message. The path is changed in place: it loses its
// text and keeps its new sent count for the next call. After an abort nothing is counted or
// posted.
void MatCutInteractionV2::ReportCutProgress(PathData& path, const PathData* previous, int64_t n) {
  if (AbortRequested()) return;
  Envelope& message = Message();
  message.clear_tool_settings_zts();
  message.clear_speed_settings_zts();
  message.clear_web_request();
  message.clear_device_list();

  nb::PBProgress& progress = *message.mutable_progress();
  if (previous != nullptr) *progress.mutable_finished_path() = WithoutText(*previous);
  path.clear_path_data();
  if (path.sent_v3() + n <= static_cast<int64_t>(path.total_v3())) path.set_sent_v3(path.sent_v3() + n);
  const int64_t forward = n > 0 ? n : 0;
  // This pass's count takes forward steps only: n = -5 lowers the path's sent count but leaves
  // this one alone.
  if (path.sent_this_pass_v3() + forward <= static_cast<int64_t>(path.total_this_pass_v3())) {
    path.set_sent_this_pass_v3(path.sent_this_pass_v3() + forward);
  }
  *progress.mutable_next_path() = path;

  progress.set_current_operation(path.actual_path_type());
  CountSent(*progress.mutable_mat(), path, n);
  for (nb::PBCommonTool& line : *progress.mutable_line_progress()) {
    // The first line of the path's type is counted and copied as the current progress; with no
    // match the earlier copy stays.
    if (line.line_type() != path.actual_path_type()) continue;
    CountSent(line, path, n);
    *progress.mutable_current_progress() = line;
    break;
  }
  switch (path.actual_path_type()) {
    case nm::CUT_ART_TYPE: CountSent(*progress.mutable_cut(), path, n); break;
    case nm::DRAW_ART_TYPE: CountSent(*progress.mutable_draw(), path, n); break;
    case nm::SCORE_ART_TYPE: CountSent(*progress.mutable_score(), path, n); break;
    default: break;
  }

  // Has to follow the mat's CountSent, whose new percentage it reads.
  UpdateProgressEstimate(static_cast<int>(progress.mat().pct()), mCutStopwatch, message);

  // Without a device these fields keep what an earlier report put there.
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    progress.set_max_packed_commands(device->MaxPackedCommands());
    progress.set_current_mat_mode(device->MatMode());
    progress.set_current_pressure_grams(device->CurrentPressure());
    progress.set_current_tool(device->GetToolState());
    progress.set_current_line_type(path.actual_path_type());
    progress.set_current_distinguishing_feature(path.distinguishing_feature());
    progress.set_current_color(path.path_color());
  }
  progress.set_execution_plan_guid(message.matcut_execution_plan().id());
  message.set_status(nb::riMATCUTSetProgress);
  if (InteractionManager* manager = InteractionManager::Instance()) manager->PostUpdate(message);
}

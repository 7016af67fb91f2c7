// Method-action operations on the device layer and cut-path planning.
#include "interaction/HostMethodActions.h"

#include <memory>

#include "base/BridgeRunning.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "cutpath/PathToDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/RawCommand.h"
#include "device/operations/DeviceLifecycle.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/BridgeCallbackTable.h"
#include "interaction/InteractionManager.h"

namespace {

// Squared points: the flattening the host's preview is drawn with.
constexpr double kPreviewFlatteningTolerance = 0.01;
// Inches of material per quadrant of a planned mat.
constexpr int kPlanSegmentLength = 144;

}  // namespace

bool GetOpenDeviceForHost(NativeModel::Bridge::PBBrivexDeviceSerialized& record) {
  InteractionManager* manager = InteractionManager::Instance();
  return manager != nullptr && manager->GetOpenDeviceRecord(record);
}

// The two flags are tested in sequence, not as exclusive cases. With close false and powerCycle
// true, the device is power-cycled, the reopen branch is skipped because of the flag, and the last
// line then closes it. A call with neither flag but an empty key ends in the same close.
void ReopenOrCloseDevice(const NativeModel::Bridge::PBBrivexDeviceSerialized& record, bool close, bool powerCycle) {
  const std::shared_ptr<BrivexDevice> current = GetCurrentDevice();
  if (current && powerCycle && !current->IsUnitDevice()) PowerCycleDevice(*current);
  if (!close && !powerCycle && !record.key().empty()) {
    if (current) return;
    // The flag is raised before the listing because the check after it must pass for the open;
    // left down from an earlier stop, it would block the open even when the listing succeeds.
    SetBridgeRunning(true);
    NativeModel::Bridge::PBCommonBridge scratch;
    // The list goes into a scratch envelope that is dropped, since only the result matters here:
    // anything but 1 leaves no device open, and the caller isn't told.
    if (RefreshDeviceList(scratch, false, StoredBridgeCallbacks().enumerateDevices) == 1 && IsBridgeRunning()) {
      OpenDeviceByName(record.key());
    }
    return;
  }
  // A current device whose record has an empty key is left as it is.
  if (current && !current->Record().key().empty()) CloseAllDevices(true);
}

void EnumerateForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  RefreshDeviceList(envelope, false, StoredBridgeCallbacks().enumerateDevices);
}

void ExecuteRawCommand(NativeModel::Bridge::PBRawCommandRequestResponse& request) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  // The command works on a raw pointer, so the shared pointer above must outlive it. It also gets
  // its own copy of the request, which keeps the caller's message unchanged until the exchange has
  // succeeded.
  RawCommand command(device.get());
  command.Message() = request;
  if (command.Execute()) request = command.Message();
}

void DrawDeviceCutPath(const std::string& path, double bladeOffset, int algorithm,
                       NativeModel::Bridge::PBCommonBridge& envelope) {
  // The tolerance is a squared distance: 0.01 allows the drawn lines to stray 0.1 point from the
  // curve.
  PathToDrawVectors(path, bladeOffset, algorithm, envelope, kPreviewFlatteningTolerance);
}

int GenerateMatCutPlanForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  // Mat and progress are copies because planning takes them as separate objects, while the tools
  // are read straight from the envelope, which must therefore stay intact until planning returns.
  NativeModel::Bridge::PBMatPathData mat = envelope.mat_path_data();
  NativeModel::Bridge::PBProgress progress = envelope.progress();
  NativeModel::Bridge::PBMatCutExecutionPlan plan;
  double discardedBladeAngle = 0.0;
  const int result = GenerateMatCutExecutionPlan({}, envelope.tool_info(), false, 0, nullptr, mat, discardedBladeAngle,
                                                 progress, plan, true, true, kPlanSegmentLength);
  // Cleared whatever the result, so after a failed plan the host also gets an answer without its
  // request fields.
  envelope.Clear();
  NativeModel::Bridge::PBMatPathData* answered = envelope.mutable_mat_path_data();
  *answered->mutable_material_size() = plan.mat_path_data().material_size();
  // The paths are copied before the plan is moved into the envelope; after the move its contents
  // could no longer be relied on.
  for (const NativeModel::Bridge::PBMatPathData& path : plan.mat_path_data().image_data()) {
    *answered->add_image_data() = path;
  }
  *envelope.mutable_matcut_execution_plan() = std::move(plan);
  return result;
}

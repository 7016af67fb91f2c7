// The pending batch, the hand-over to the strategy and the default strategy with its
// exchanges. Blade orientation is in BladeOrientation.cpp.
#include "cutpath/DrawVectorSender.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/BridgeRunning.h"
#include "base/RunLoopPump.h"
#include "cutpath/BladeOrientation.h"
#include "cutpath/PendingDrawVectors.h"
#include "cutpath/SenderClock.h"
#include "device/AckCommand.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/RunningJob.h"
#include "device/SimulatedMachineStatus.h"
#include "device/channel/BridgeNotice.h"
#include "device/channel/ChannelState.h"

namespace nb = NativeModel::Bridge;
using std::chrono::milliseconds;

namespace {

// However small the machine's buffer, a list waits until this many vectors are pending.
constexpr int kFewestVectorsPerHandOver = 30;
// Up to this machine type every list goes to the machine at once.
constexpr int kLastUnbatchedMachineType = 10;
// Up to this machine type a packed list is sent again whole.
constexpr int kLastWholeListMachineType = 12;
// How long the machine may fail to answer, or keep refusing, before the send fails.
constexpr double kExchangeWindowSeconds = 60.0;
constexpr milliseconds kRetryPause{100};
constexpr milliseconds kUnitDevicePause{100};
constexpr int kUnitDevicePauses = 3;
constexpr milliseconds kOrientationPause{1000};
constexpr int kMatButtonMask = 4;  // DB_MAT

bool UsesDragKnifeOrientation(int algorithm) {
  return algorithm == nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET || algorithm == nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET_BEZIER;
}

bool HasOnlyFinitePoints(const nb::PBDrawVectors& vectors) {
  return std::all_of(vectors.vectors().begin(), vectors.vectors().end(), [](const nb::PBDrawVector& v) {
    return std::isfinite(v.point().x()) && std::isfinite(v.point().y());
  });
}

bool AbortRequested(RunningJob* interaction) {
  if (interaction == nullptr) return false;
  interaction->ProcessQueuedUpdates();
  return interaction->AbortRequested();
}

// Blade orientation before a drag knife cuts, as often as asked; stops with the bridge.
void PreOrientBlade(BrivexDevice& device, const nb::PBDrawVectors& vectors, int algorithm, int bladeAlignMode,
                    int bladeAlignRepeat) {
  if (device.BladeAngleKnown()) return;
  const float angle = static_cast<float>(vectors.in_blade_angle());
  if (!UsesDragKnifeOrientation(algorithm)) {
    device.SetBladeAngle(angle, false);
    return;
  }
  for (int i = 0; i < std::max(bladeAlignRepeat, 1) && IsBridgeRunning(); ++i) {
    OrientBlade(&device, bladeAlignMode, angle);
    PauseDevice(kOrientationPause);
  }
}

void StartBatchFor(PendingBatch& batch, BrivexDevice* device) {
  if (batch.vectors.vectors_size() > 0) return;
  batch.device = device;
  const std::shared_ptr<BrivexDevice> current = GetCurrentDevice();
  batch.tracked = current.get() == device;
  batch.alive = batch.tracked ? std::weak_ptr<BrivexDevice>(current) : std::weak_ptr<BrivexDevice>{};
}

// After a hand-over that did not end in success: the caller learns which of its
// vectors the machine took (it sends the list again and resumes after them), and the
// earlier calls' vectors the machine has not taken stay pending.
void KeepWhatWasNotSent(PendingBatch& batch, int callerStart, nb::PBDrawVectors& vectors) {
  auto& handed = *batch.vectors.mutable_vectors();
  for (int i = 0; i < vectors.vectors_size() && callerStart + i < handed.size(); ++i) {
    vectors.mutable_vectors(i)->set_completed(handed[callerStart + i].completed());
    vectors.mutable_vectors(i)->set_attempting_to_send(handed[callerStart + i].attempting_to_send());
  }
  handed.DeleteSubrange(callerStart, handed.size() - callerStart);
  const bool allTaken =
      std::all_of(handed.begin(), handed.end(), [](const nb::PBDrawVector& v) { return v.completed(); });
  if (allTaken) handed.Clear();
}

bool SimulatedPauseShown() {
  const nb::PBMachineInterface panel = SimulatedInterface();
  return panel.led().pause() != 0 || panel.button().pause() != 0 || SimulatedMachineInformation().paused() != 0;
}

std::string OneByte(uint8_t value) { return std::string(1, static_cast<char>(value)); }

// A command that failed for good stops the bridge, and every exchange after it then
// "succeeds" without reaching the machine: what it answered must not be read, or its
// empty fields would clear the failure and read as an idle machine without a mat.
bool CommandFailedForGood() { return !IsBridgeRunning() && LastMachineError() == kCommandFailedForGood; }

}  // namespace

int SendDrawVectors(BrivexDevice* device, RunningJob* interaction, nb::PBDrawVectors& vectors, int algorithm,
                    bool reverse, int bladeAlignMode, bool flush, int bladeAlignRepeat,
                    const DrawVectorSender& sender) {
  if (AbortRequested(interaction)) {
    DiscardPendingDrawVectors();
    return nb::kMatExpected;
  }
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (!HasOnlyFinitePoints(vectors)) return nb::kInvalidCommand;
  PreOrientBlade(*device, vectors, algorithm, bladeAlignMode, bladeAlignRepeat);

  auto& list = *vectors.mutable_vectors();
  if (reverse) std::reverse(list.begin(), list.end());
  PendingBatch batch = TakePendingDrawVectors();
  if (!batch.BelongsTo(device)) batch.vectors.clear_vectors();
  StartBatchFor(batch, device);
  const int callerStart = batch.vectors.vectors_size();
  for (const nb::PBDrawVector& vector : list) *batch.vectors.add_vectors() = vector;

  const int pending = batch.vectors.vectors_size();
  const int threshold = std::max(device->PackedCommandLimit(), kFewestVectorsPerHandOver);
  int result = nb::kSuccess;
  if (pending >= threshold || (pending > 0 && (flush || device->MachineType() <= kLastUnbatchedMachineType))) {
    result = sender ? sender(device, interaction, batch.vectors) : nb::kNotSupported;
    if (result == nb::kSuccess) {
      batch.vectors.clear_vectors();
    } else {
      KeepWhatWasNotSent(batch, callerStart, vectors);
    }
  }
  if (interaction != nullptr && interaction->AbortRequested()) {
    DiscardPendingDrawVectors();
  } else {
    RestorePendingDrawVectors(std::move(batch));
  }
  if (reverse) std::reverse(list.begin(), list.end());
  return result;
}

int DefaultDrawVectorSender(BrivexDevice* device, RunningJob* interaction, nb::PBDrawVectors& vectors) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) {
    for (int i = 0; i < kUnitDevicePauses; ++i) PauseDevice(kUnitDevicePause);
    return SimulatedPauseShown() ? nb::kDevicePaused : nb::kSuccess;
  }
  auto& list = *vectors.mutable_vectors();
  // These machines take a packed list again from its start; a list whose send was cut
  // short (a vector still marked as in flight) resumes instead, or what the machine
  // took before the pause would be cut twice.
  const bool resuming =
      std::any_of(list.begin(), list.end(), [](const nb::PBDrawVector& v) { return v.attempting_to_send(); });
  if (device->MachineType() <= kLastWholeListMachineType && device->CommandPacking() && !resuming) {
    for (nb::PBDrawVector& vector : list) {
      vector.set_completed(false);
      vector.set_attempting_to_send(false);
    }
  }
  const auto firstUnsent =
      std::find_if(list.begin(), list.end(), [](const nb::PBDrawVector& v) { return !v.completed(); });
  if (firstUnsent == list.end()) return nb::kSuccess;
  // A resumed list starts with a move to its first point not yet taken.
  if (firstUnsent != list.begin()) firstUnsent->set_cut_type(nb::DVT_MOVE_TO);

  int next = static_cast<int>(firstUnsent - list.begin());
  if (!device->CommandPacking()) {
    for (; next < list.size(); ++next) {
      nb::PBDrawVector& vector = list[next];
      vector.set_attempting_to_send(true);
      const int result = SendSingleDrawVector(device, vector);
      if (result != nb::kSuccess) return result;
      if (!IsBridgeRunning()) return nb::kSuccess;
      vector.set_completed(true);
      vector.set_attempting_to_send(false);
    }
    return nb::kSuccess;
  }
  while (next < list.size()) {
    const int count = std::min(std::max(device->PackedCommandLimit(), 1), list.size() - next);
    nb::PBDrawVectors batch;
    for (int i = next; i < next + count; ++i) {
      list[i].set_attempting_to_send(true);
      *batch.add_vectors() = list[i];
    }
    const int result = SendDrawVectorBatch(device, interaction, batch);
    if (result != nb::kSuccess || !IsBridgeRunning()) return result;
    for (int i = next; i < next + count; ++i) {
      list[i].set_completed(true);
      list[i].set_attempting_to_send(false);
    }
    next += count;
  }
  return nb::kSuccess;
}

int SendDrawVectorBatch(BrivexDevice* device, RunningJob* interaction, nb::PBDrawVectors& vectors) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  auto draw = CreateCapabilityCommand<IMultiDrawVector>(*device, UlmarCommand::kMultiDrawVector);
  if (!status || !draw || vectors.vectors_size() == 0) return nb::kSuccess;
  auto clearButtons = CreateCapabilityCommand<IClearButtonState>(*device, UlmarCommand::kClearButtonState);
  if (clearButtons) clearButtons->SetButtons(kMatButtonMask);
  for (const nb::PBDrawVector& vector : vectors.vectors()) draw->AddVector(vector);

  const auto leave = [&draw](int result) {
    PostDrawVectorAckNotice(*draw.capability);
    return result;
  };
  const SenderClock::time_point start = SenderClockNow();
  for (;;) {
    const bool exchanged = draw.Execute();
    const int freeSlots = draw->FifoCount();
    if (interaction != nullptr) {
      interaction->ProcessQueuedUpdates();
      interaction->Message().mutable_progress()->set_buffer_current_count(freeSlots);
      if (interaction->AbortRequested()) return leave(nb::kMatExpected);
    }
    const double elapsed = SecondsSince(start);
    if (!exchanged) {
      if (elapsed >= kExchangeWindowSeconds) return leave(nb::kInvalidCommand);
      if (CommandFailedForGood()) return leave(nb::kCriticalError);
      PauseDevice(kRetryPause);
      PumpRunLoop();
      PauseDevice(kRetryPause);
      if (IsBridgeRunning()) continue;
      break;
    }
    if (CommandFailedForGood()) return leave(nb::kCriticalError);
    if (draw->AckReceived()) {
      // A full buffer still takes one vector: the next batch waits for it.
      device->SetPackedCommandLimit(std::min(device->MaxPackedCommands(), std::max(freeSlots, 1)));
      break;
    }
    if (draw->CommandDropped() && draw->PausePressed()) return nb::kDevicePaused;
    if (!status.Execute()) return leave(nb::kDeviceNotOpen);
    if (CommandFailedForGood()) return leave(nb::kCriticalError);
    const int32_t error = status->GetErrorWord();
    SetLastMachineError(error);
    if (!status->IsMatLoaded()) return leave(nb::kMatExpected);
    if (status->IsPaused()) return nb::kDevicePaused;
    if (error == nb::XYMOTION_FAILED_X_ERROR_LIM || error == nb::XYMOTION_FAILED_Y_ERROR_LIM) {
      return leave(nb::kMotorError);
    }
    if (error != 0) return leave(nb::kCutError);
    // A full buffer: the machine refused without an error. A mat-button press it
    // latched meanwhile would keep it refusing.
    if (draw->CommandDropped() && draw->MatLoadUnloadPressed() && clearButtons && !clearButtons.Execute()) {
      return leave(nb::kDeviceNotOpen);
    }
    if (elapsed >= kExchangeWindowSeconds) return leave(nb::kCutMachineSendingNacksForOverNSeconds);
    PumpRunLoop();
    if (!IsBridgeRunning()) break;
  }
  // Acknowledged, or the bridge stopped while waiting.
  vectors.clear_vectors();
  return IsBridgeRunning() ? nb::kSuccess : leave(nb::kSuccess);
}

int SendSingleDrawVector(BrivexDevice* device, const nb::PBDrawVector& vector) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto draw = CreateCapabilityCommand<IDrawVector>(*device, UlmarCommand::kDrawVector);
  const auto* ack = dynamic_cast<const ACKCommand*>(draw.command.get());
  // A family that cannot draw a single vector never acknowledges one.
  if (!draw || ack == nullptr) return 0;
  draw->SetKind(vector.cut_type());
  draw->SetX(vector.point().x());
  draw->SetY(vector.point().y());

  const auto leave = [ack](int result) {
    PostDrawVectorAckNotice(*ack);
    return result;
  };
  const SenderClock::time_point start = SenderClockNow();
  for (;;) {
    const bool exchanged = draw.Execute();
    const double elapsed = SecondsSince(start);
    // A failed exchange within the window is judged by the fields of the last reply.
    if (!exchanged && elapsed > kExchangeWindowSeconds) return leave(0);
    if (CommandFailedForGood()) return leave(nb::kCriticalError);
    if (ack->AckReceived()) return IsBridgeRunning() ? nb::kSuccess : leave(nb::kSuccess);
    if (!ack->CommandDropped()) return leave(0);
    if (ack->PausePressed()) return nb::kDevicePaused;
    if (elapsed > kExchangeWindowSeconds) return leave(0);
    PauseDevice(kRetryPause);
    if (!IsBridgeRunning()) return leave(nb::kSuccess);
  }
}

void PostDrawVectorAckNotice(const ACKCommand& ack) {
  nb::PBCommonBridge notice;
  notice.mutable_handle()->set_current_interaction(nb::riSINGREQ);
  notice.set_interaction(nb::riMATCUT);
  notice.set_status(nb::riFlushCutDrawCommandDroppedNotice);
  notice.set_result(nb::kDevicePaused);
  nb::PBAck* fields = notice.mutable_command()->mutable_ulmar()->mutable_set_machine_state()->mutable_ack();
  fields->set_ack_received(ack.AckReceived());
  fields->set_command_dropped(ack.CommandDropped());
  fields->set_motor_error(ack.MotorError());
  fields->set_status_byte1(OneByte(ack.StatusByte1()));
  fields->set_status_byte2(OneByte(ack.StatusByte2()));
  fields->set_error_code(OneByte(ack.ErrorCode()));
  fields->set_fifo_count(OneByte(ack.FifoCount()));
  fields->set_pause_pressed(ack.PausePressed());
  fields->set_matload_unload_pressed(ack.MatLoadUnloadPressed());
  fields->set_bridge_error_enum(static_cast<nb::PBBridgeApiError>(ack.ErrorCode()));
  PostBridgeNotice(notice);
}

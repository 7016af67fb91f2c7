// Moving the tool head to a point, as the material loads and the host's jobs do.
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "base/PointsPerInch.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/MachineCommandIds.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kStatusPollPause = std::chrono::milliseconds(100);
// The head reaches any point of the largest machines' cutting area within this; a
// machine whose buffers still have not emptied is stuck or not telling the truth. Time
// on the interaction clock, so the exchanges count as well as the pauses.
constexpr auto kMoveLimit = std::chrono::minutes(2);
// What the conversion of the one-move path takes.
constexpr double kMoveTolerance = 0.01;

// 72 * v cut toward zero to three decimals, in the fixed six-decimal form whatever the
// process locale.
std::string PointsText(double inches) {
  const double points = std::trunc(kPointsPerInch * inches * 1000.0) / 1000.0;
  char text[512];
  const auto written = std::to_chars(text, text + sizeof(text), points, std::chars_format::fixed, 6);
  return std::string(text, written.ptr);
}

}  // namespace

int DrawPathOnDevice(double x, double y, RunningJob* interaction) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  const std::string path = "M " + PointsText(x) + " " + PointsText(y);

  auto begin = CreateCapabilityCommand<IBeginDraw>(*device, UlmarCommand::kBeginDraw);
  if (!begin) return nb::kNotSupported;
  begin->SetMode(0);
  if (!begin.Execute()) return nb::kCutError;

  if (IsBridgeRunning()) {
    const auto services = CurrentDeviceServices();
    if (!services->appendDrawVectors || !services->sendDrawVectors || !services->defaultDrawVectorSender) {
      return nb::kNotSupported;
    }
    nb::PBDrawVectors vectors;
    double bladeAngle = 0.0;
    bool bladeAngleKnown = false;
    nb::PBPathToPointsExportAlgorithm algorithm = nb::PTP_FORCE_USE_CURVES;
    NativeModel::PBToolType tool = NativeModel::DRAG_KNIFE_TT;
    services->appendDrawVectors(path, 1, bladeAngle, bladeAngleKnown, algorithm, tool, 0.0, kMoveTolerance, vectors,
                                device->MachineType());
    const int sent = services->sendDrawVectors(device.get(), interaction, vectors, nb::PTP_FORCE_USE_CURVES, false, 0,
                                               true, 0, services->defaultDrawVectorSender);
    if (sent != nb::kSuccess) return sent;
  }

  if (!IsBridgeRunning()) return nb::kSuccess;
  std::unique_ptr<ICommand> end = device->CreateCommand(UlmarCommand::kEndDraw);
  auto status = CreateCapabilityCommand<IReadMachineStatus>(*device, UlmarCommand::kMachineStatus);
  if (!end || !status) return nb::kNotSupported;
  const int ended = end->Execute() ? nb::kSuccess : nb::kCutError;
  const auto giveUp = InteractionNow() + kMoveLimit;
  for (;;) {
    const bool read = status.Execute();
    PauseDevice(kStatusPollPause);
    if (!read) return nb::kDeviceNotOpen;
    if (ended != nb::kSuccess || !IsBridgeRunning()) return ended;
    if ((status->IsDrawFifoEmpty() && status->IsMotorFifoEmpty()) || status->IsPaused()) return ended;
    if (InteractionNow() >= giveUp) return nb::kDeviceTimeout;
  }
}

/*
 * Turns the blade to a given angle before a cut, either with a machine command or by dragging it a
 * short way through the material. OrientBlade refreshes the machine status first, because the mat
 * check reads the record which that call fills, and then chooses the way by mode. The machine
 * command runs between an end and a new begin of the drawing session, while the software way sends
 * single draw vectors. Both ways store the angle on the device and look at the running flag
 * between steps, so a stop ends them early with the success code.
 */
#include "cutpath/BladeOrientation.h"

#include <charconv>
#include <string>

#include "NativeModel.Bridge.pb.h"
#include "base/BridgeRunning.h"
#include "base/PointsPerInch.h"
#include "cutpath/DrawVectorSender.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/MachineCommandIds.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/DrawOperations.h"
#include "util/GeometryValues.h"

namespace nb = NativeModel::Bridge;

namespace {

// The software orientation drags the blade from beside the mat's corner ...
constexpr _POINTDOUBLE kSoftwareOrientationPoint{9.0, 9.0};
// ... over 1.6 mm, as single precision gives it in points.
constexpr double kSoftwareOrientationReach = 4.535433292388916;

nb::PBDrawVector Vector(nb::PBDrawVectorType kind, const _POINTDOUBLE& p) {
  nb::PBDrawVector vector;
  vector.set_cut_type(kind);
  vector.mutable_point()->set_x(p.x);
  vector.mutable_point()->set_y(p.y);
  return vector;
}

// "%f", whatever the process locale.
std::string SixDecimals(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so the conversion always fits.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

}  // namespace

int OrientBlade(BrivexDevice* device, int bladeAlignMode, float angle) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  const int status = ReadMachineStatus(device, device->Record(), true);
  if (status != nb::kSuccess) return status;
  // Without a mat there is nothing to turn the blade against.
  if (!IsBridgeRunning() || !device->Record().machine().mat_loaded()) return nb::kSuccess;
  if (bladeAlignMode == nb::PBBridgeSelectedTools::BLO_SOFTWARE_ALIGN) return OrientBladeInSoftware(device, angle);

  if (IsBridgeRunning()) {
    const int ended = DeviceEndDraw();
    if (ended != nb::kSuccess) return ended;
  }
  if (IsBridgeRunning()) {
    auto orient = CreateCapabilityCommand<IOrientBlade>(*device, UlmarCommand::kOrientBlade);
    // A device without this command skips the turn but still goes on to begin drawing, since the
    // session was ended above.
    if (orient) {
      device->SetBladeAngle(angle, true);
      orient->SetOrientation(angle);
      if (!orient.Execute()) return nb::kDeviceNotOpen;
    }
  }
  return IsBridgeRunning() ? DeviceBeginDraw(0) : nb::kSuccess;
}

int OrientBladeInSoftware(BrivexDevice* device, float angle) {
  device->SetBladeAngle(angle, true);
  int result = SendSingleDrawVector(device, Vector(nb::DVT_MOVE_TO, kSoftwareOrientationPoint));
  if (result == nb::kSuccess && IsBridgeRunning()) {
    // A line to the point just moved to has no length: it puts the blade down there before the
    // drag starts.
    result = SendSingleDrawVector(device, Vector(nb::DVT_LINE_TO, kSoftwareOrientationPoint));
  }
  if (result != nb::kSuccess) return result;
  const _POINTDOUBLE target =
      brivex::util::math::PointOnCircle(kSoftwareOrientationReach, angle, kSoftwareOrientationPoint, true);
  // The blade drags and swivels into the direction, then lifts.
  for (const nb::PBDrawVectorType kind : {nb::DVT_LINE_TO, nb::DVT_MOVE_TO}) {
    // Leaves the loop rather than the function; the check after it then skips the note, and the
    // stop still returns success.
    if (!IsBridgeRunning()) break;
    result = SendSingleDrawVector(device, Vector(kind, target));
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    // The target is in points and the note in inches, hence the division.
    WriteCommandLogNote("SOFTWARE BLADE ORIENTATION: " + SixDecimals(angle) + " (" +
                            SixDecimals(target.x / kPointsPerInch) + "," + SixDecimals(target.y / kPointsPerInch) + ")",
                        device);
  }
  return nb::kSuccess;
}

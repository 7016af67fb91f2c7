// Locating one printed mark: one attempt after another until the mark is found, the
// user between attempts repositioning the material and pressing Go.
#include "interaction/RegistrationMarks.h"

#include <algorithm>
#include <memory>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/MachineLightValues.h"
#include "interaction/FiducialScan.h"
#include "interaction/IInteraction.h"
#include "interaction/RegistrationTransform.h"

namespace nb = NativeModel::Bridge;

namespace {

using namespace machine_lights;

class MarkLocator {
 public:
  MarkLocator(nb::PBMatFiducialData& mark, const NativeModel::PBSize& materialSize, IInteraction& job,
              BrivexDevice& device)
      : mMark(mark),
        mMaterialSize(materialSize),
        mJob(job),
        mDevice(device),
        mRepeatCount(std::max(mark.scan_point_needed(), 1)) {}

  int Run() {
    mJob.SendStatus(nb::riFiducialSearching);
    int result = ScanAndCheck();
    while (result == nb::kNoFiducials) {
      if (!IsBridgeRunning()) return nb::kNoFiducials;
      result = AskUserAndScanAgain();
    }
    if (result != nb::kSuccess || !IsBridgeRunning()) return result;

    const _MATRIXDOUBLE matrix = RegistrationMatrix(mOffset);
    NativeModel::PBMatrix* scanResult = mMark.mutable_scan_result();
    scanResult->set_a(matrix.a);
    scanResult->set_b(matrix.b);
    scanResult->set_c(matrix.c);
    scanResult->set_d(matrix.d);
    scanResult->set_e(matrix.e);
    scanResult->set_f(matrix.f);
    *mJob.Message().mutable_fiducial() = mMark;
    *mJob.Message().mutable_offset() = mOffset;
    mJob.SendStatus(nb::riFiducialFound);
    return nb::kSuccess;
  }

 private:
  bool MatLoaded() const { return mDevice.Record().machine().mat_loaded(); }

  // One attempt, then a fresh machine status: the mat must still be in.
  int ScanAndCheck() {
    mOffset.Clear();
    int result = ScanFiducial(mMark, &mJob, mMaterialSize, mRepeatCount, mOffset);
    if (result != nb::kSuccess || !IsBridgeRunning()) return result;
    result = mJob.RefreshDeviceStatus(false, false, false);
    if (result != nb::kSuccess) return result;
    if (IsBridgeRunning() && !MatLoaded()) return nb::kMatExpected;
    return nb::kSuccess;
  }

  // The mark was missed: the go light flashes until the user has put the material
  // right and pressed Go, then the search starts over. A bridge that stops before the
  // new attempt ends the location quietly.
  int AskUserAndScanAgain() {
    mJob.SendStatus(nb::riFiducialNotFound);
    int result = mJob.SetMachineState(kKeep, kKeep, kFlashing, kKeep, kKeep, false);
    if (result != nb::kSuccess) return result;
    if (!IsBridgeRunning()) return nb::kSuccess;
    mJob.SendStatus(nb::riWaitOnGo);
    result = mJob.WaitForUnloadOrGo(true);
    if (result != nb::kSuccess) return result;
    if (!IsBridgeRunning()) return nb::kSuccess;
    mJob.SendStatus(nb::riWaitClear);
    if (mDevice.Record().interface_field().button().go()) mJob.SendStatus(nb::riGoPressed);
    result = mJob.SetMachineState(kKeep, kKeep, kOn, kKeep, kKeep, false);
    if (result != nb::kSuccess) return result;
    if (!IsBridgeRunning()) return nb::kSuccess;
    if (!MatLoaded()) return nb::kMatExpected;
    mJob.SendStatus(nb::riFiducialSearching);
    return ScanAndCheck();
  }

  nb::PBMatFiducialData& mMark;
  const NativeModel::PBSize& mMaterialSize;
  IInteraction& mJob;
  BrivexDevice& mDevice;
  const int mRepeatCount;
  nb::PBFiducialOffset mOffset;
};

}  // namespace

int LocateFiducial(nb::PBMatFiducialData& mark, const NativeModel::PBSize& materialSize, IInteraction* interaction) {
  if (interaction == nullptr) return nb::kCriticalError;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  return MarkLocator(mark, materialSize, *interaction, *device).Run();
}

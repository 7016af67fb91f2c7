// How material gets into a machine before a job. The basic load waits, with the mat
// light flashing, until the machine reports the mat loaded by its own load button. The
// large-format machines load in software: once the user pressed load, the bridge checks
// guides, levers and pinch rollers (the hooks, MatLoadChecks.h), sets the material's
// border and sensor states and has the machine take and measure the material.
#pragma once

#include <functional>

#include "device/behaviors/MatLoadChecks.h"

class BrivexDevice;
class RunningJob;

namespace brivex::devices::behaviors {

class material_load_behavior {
 public:
  virtual ~material_load_behavior() = default;
  virtual int Load(RunningJob& interaction, BrivexDevice& device, bool firstLoad) = 0;
  // What a job does with the material once it is cut.
  virtual int FinishAfterCut(RunningJob& interaction, BrivexDevice& device) = 0;
  // Whether the machine is ready to take material; `notReady` (may be null) says why not.
  virtual int CheckLoadState(RunningJob& interaction, BrivexDevice& device, bool* notReady) = 0;
  virtual int CheckPinchArms(RunningJob& interaction, BrivexDevice& device) = 0;
};

class basic_material_load_behavior : public material_load_behavior {
 public:
  // Machines of type 10 lower their Z motors again this often while they wait.
  static constexpr int kZMotorRefreshSeconds = 20;

  int Load(RunningJob& interaction, BrivexDevice& device, bool firstLoad) override;
  int FinishAfterCut(RunningJob&, BrivexDevice&) override { return 1; }
  int CheckLoadState(RunningJob&, BrivexDevice&, bool*) override { return 1; }
  int CheckPinchArms(RunningJob&, BrivexDevice&) override { return 1; }
};

class software_material_load_behavior : public material_load_behavior {
 public:
  // True when the machine's parts are where loading needs them; fills the input's state
  // list for the host.
  using PositionJudge = std::function<bool(const MatLoadCheckInput& input)>;
  // True when the machine took every sensor state loading needs.
  using RequiredStateSetter = std::function<bool(BrivexDevice& device, int matMode, double materialWidth)>;

  // Without hooks (unit devices) nothing is checked and no sensor state is sent.
  software_material_load_behavior() = default;
  software_material_load_behavior(PositionJudge sensorJudge, PositionJudge pinchArmJudge,
                                  RequiredStateSetter requiredStates);

  int Load(RunningJob& interaction, BrivexDevice& device, bool firstLoad) override;
  int FinishAfterCut(RunningJob& interaction, BrivexDevice& device) override;
  int CheckLoadState(RunningJob& interaction, BrivexDevice& device, bool* notReady) override;
  int CheckPinchArms(RunningJob& interaction, BrivexDevice& device) override;

 private:
  int WaitForMaterial(RunningJob& interaction, BrivexDevice& device, bool firstLoad);
  int LoadAfterButton(RunningJob& interaction, BrivexDevice& device);
  bool SupportArmsInPlace(RunningJob& interaction, BrivexDevice& device);
  bool ChecksSkipped(const RunningJob& interaction, const BrivexDevice& device) const;

  PositionJudge mSensorJudge;
  PositionJudge mPinchArmJudge;
  RequiredStateSetter mRequiredStates;
};

}  // namespace brivex::devices::behaviors

// How material gets into a machine before a job. The basic load waits, with the mat
// light flashing, until the machine reports the mat loaded by its own load button.
// (The sensor-loading families load in software, with the checks of MatLoadChecks.h,
// once their sensor commands are in this build.)
#pragma once

class BrivexDevice;
class IInteraction;

namespace brivex::devices::behaviors {

class material_load_behavior {
 public:
  virtual ~material_load_behavior() = default;
  virtual int Load(IInteraction& interaction, BrivexDevice& device, bool firstLoad) = 0;
  // What a job does with the material once it is cut.
  virtual int FinishAfterCut(IInteraction& interaction, BrivexDevice& device) = 0;
  // Whether the machine is ready to take material; `notReady` (may be null) says why not.
  virtual int CheckLoadState(IInteraction& interaction, BrivexDevice& device, bool* notReady) = 0;
  virtual int CheckPinchArms(IInteraction& interaction, BrivexDevice& device) = 0;
};

class basic_material_load_behavior : public material_load_behavior {
 public:
  // Machines of type 10 lower their Z motors again this often while they wait.
  static constexpr int kZMotorRefreshSeconds = 20;

  int Load(IInteraction& interaction, BrivexDevice& device, bool firstLoad) override;
  int FinishAfterCut(IInteraction&, BrivexDevice&) override { return 1; }
  int CheckLoadState(IInteraction&, BrivexDevice&, bool*) override { return 1; }
  int CheckPinchArms(IInteraction&, BrivexDevice&) override { return 1; }
};

}  // namespace brivex::devices::behaviors

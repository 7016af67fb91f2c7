// A tangential-tool machine of type 11 on the fake machine, ready to cut: its record,
// a firmware that reports its errors in the status without failing the read, its
// behaviours, the cut-path and behaviour services, a mat in and the tangential tool
// mounted; the zigzag paths that make it cut in batches, and the host's and the user's
// answers during their mat cut.
#pragma once

#include <string>

#include "DeviceFixture.h"
#include "JobHost.h"
#include "cutpath/CutPathServices.h"
#include "device/DeviceOperations.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/FakeMachine.h"

// A zigzag of 70 lines down from (at, 72): more than one packed draw command holds, so
// batches go out while the path is cut and not only when the cut is flushed.
inline std::string ZigzagPathText(int at) {
  std::string text = "M " + std::to_string(at) + " 72";
  for (int step = 1; step <= 70; ++step) {
    text += " L " + std::to_string(at + (step % 2) * 60) + " " + std::to_string(72 + step * 4);
  }
  return text;
}

// A mat of three such zigzags, cut with the tangential blade: many packed draw commands,
// so a machine that fails in the middle of the cut fails well inside it.
inline NativeModel::Bridge::PBCommonBridge ThreeZigzagsUpdate() {
  namespace nb = NativeModel::Bridge;
  nb::PBCommonBridge update;
  nb::PBMatPathData& mat = *update.mutable_mat_path_data();
  for (int i = 0; i < 3; ++i) {
    nb::PBMatPathData& path = *mat.add_image_data();
    path.set_path_data(ZigzagPathText(72 + i * 100));
    path.set_actual_path_type(NativeModel::CUT_ART_TYPE);
    path.set_path_color("#000000");
    path.set_fiducial_id(-1);
    path.mutable_transform()->set_a(1);
    path.mutable_transform()->set_d(1);
  }
  return update;
}

// How the host and the user answer the mat cut of ThreeZigzagsUpdate: the material
// chosen, the tangential blade for cuts, the paths, Go on the machine, no restart.
inline void AnswerZigzagMatCut(JobHost& host, fake_machine::FakeMachine& machine, int job, int status) {
  namespace nb = NativeModel::Bridge;
  switch (status) {
    case nb::riWaitingOnMaterialSelected: {
      nb::PBCommonBridge update;
      update.mutable_material_selected_payload()->set_selected(true);
      host.Update(job, nb::riMaterialSelected, update);
      break;
    }
    case nb::riWaitOnGo: machine.Model().PressButton(fake_machine::PanelButton::kGo); break;
    case nb::riSendToolArray: {
      nb::PBCommonBridge update;
      nb::PBToolInfo& tool = *update.mutable_tool_info()->add_tools();
      tool.set_tool(NativeModel::TANGENTIAL_BLADE_TT);
      tool.set_line(NativeModel::CUT_ART_TYPE);
      host.Update(job, nb::riToolInfoReceived, update);
      break;
    }
    case nb::riMATCUTNeedPathData: host.Update(job, nb::riMATCUTSetPathData, ThreeZigzagsUpdate()); break;
    case nb::riNeedRestartInteractionConfirmation: {
      nb::PBCommonBridge answer;
      answer.set_restart(false);
      host.Update(job, nb::riSetRestartInteractionConfirmation, answer);
      break;
    }
    default: break;
  }
}

inline void PrepareTangentialMachineToCut(OrvidaDevice& device, fake_machine::FakeMachine& machine) {
  namespace nm = NativeModel;
  device.Record().set_device_type_enum(nm::ORVIDA_MT);
  device.Record().set_device_type_bt(nm::ORVIDA_MT);
  device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
  device.SetBehaviors(MakeDeviceBehaviors(nm::ORVIDA_MT));
  InstallCutPathServices();
  machine.Model().InsertMat();
  machine.HandleControlLine("tool tangential");
}

// That machine on the fake machine's pty, open, read once and holding a mat. A fixture
// stores what the machine must hold before that read in StoreMachineValues.
class TangentialCutFixture
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, NativeModel::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    PrepareTangentialMachineToCut(*device, machine);
    StoreMachineValues();
    ASSERT_EQ(ReadMachineStatus(device.get(), device->Record(), false), NativeModel::Bridge::kSuccess);
    ASSERT_TRUE(device->Record().machine().mat_loaded());
  }
  virtual void StoreMachineValues() {}
};

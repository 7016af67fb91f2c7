// The tangential-tool family (machine type 11, and the base of every later family): a
// base-protocol machine whose head carries a rotating theta axis and whose firmware
// frames every request and reply with a two-byte length. It adds its own command set
// (the ids below, the rest falling back to the base protocol), the per-tool offsets the
// machine keeps in persistent memory, theta rotation and homing, a bootloader probe
// over Bluetooth, and an initialisation that clears the machine's error and learns its
// persistent value count.
#pragma once

#include <optional>

#include "device/DeviceServices.h"
#include "device/orvida_/ModeSpeedSettings.h"
#include "device/ulmar_/UlmarDevice.h"

class OrvidaDevice : public UlmarDevice {
 public:
  // A never-written persistent value reads back as 2^32.
  static constexpr double kUnsetPersistentValue = 4294967296.0;

  OrvidaDevice();
  explicit OrvidaDevice(const DeviceRecord& record);

  float ReadToolStateValueA() override;
  float ReadToolStateValueB() override;
  int SetToolValue(float parallelOffset, float laggingOffset) override;
  int RotateTheta(double turns) override;
  int HomeTheta(int mode) override;

  int ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const override;
  void WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const override;
  std::vector<uint8_t> encrypt_command_bytes(const uint8_t* frame, int length) const override;

  void DetectBootloaderState() override;
  void RefreshMachineStatus() override;
  int Initialize() override;
  void SendZeros(int count) override;
  // Machine state, speeds, offsets, full tool state, the type-11 feed defaults and the
  // tangential mode switch, stopping at the first failure.
  int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                        bool speedFlag) override;
  NativeModel::PBToolType SelectToolState(int machineToolCode) override;
  int ApplyPressureForMaterial(int grams, double width, double height) override;
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;

  // Whether the tangential blade and the engraving tool have stored offsets; machines
  // other than type 14 carry no engraving calibration and count as calibrated.
  void ProbeThetaCalibrationValues();
  // The feed defaults that type-11 machines want before a cut; no commit follows.
  int WriteDefaultPersistentValues();

  // The hardware refresh type a serial number's first letter stands for.
  static NativeModel::Bridge::PBHardwareRefreshType RefreshTypeOfSerial(const std::string& serial);
  // Neither 2^32 nor NaN.
  static bool IsSetPersistentValue(double value);
  // A motion axis ran into its limit (errors 53, 54, 84 and 85).
  static bool IsMotorLimitError(int32_t error);

  // Where the last tool sequence put the tool (grams, millimetres, steps).
  const ToolPlacement& CurrentToolPlacement() const { return mPlacement; }

 protected:
  // The steps every tool sequence of the family starts with: the tool's motion values
  // and the mat mode, the speeds and tool position, the loaded tool and a copy of its
  // setting as the current one. None when cut-path planning is not installed. Throws
  // "No tool settings detected" when the device knows no tool setting.
  std::optional<ToolMotionSettings> PrepareToolSettings(const NativeModel::Bridge::PBToolInfo& tool,
                                                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride,
                                                        int pressure, bool speedFlag);
  // The machine state of the next cut with the computed tool position.
  bool SendMachineState(const ToolMotionSettings& motion, int head, double width, double height);
  // Machine state, speed state and full tool state, in that order: 1, or -45 at the
  // first failure.
  int SendToolStates(const ToolMotionSettings& motion, int head, double width, double height);

 private:
  // Value A (lagging) or B (parallel) of the current tool; none when the tool keeps no
  // offsets, 0 when the read failed.
  std::optional<float> ReadStoredOffset(bool valueA);
  // The parallel and lagging offsets of the current tool: the setting's own, else the
  // machine's, else the tool's fallback.
  int SendToolOffsets(const NativeModel::Bridge::PBToolSetting& setting);

  ToolPlacement mPlacement;
};

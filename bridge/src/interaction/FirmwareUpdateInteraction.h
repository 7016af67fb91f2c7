// The host's "update this machine's firmware" job (code 500).
//
// A cutting machine: the host picks the update it offers (501, answered by 502), the
// machine is rebooted into its bootloader and found again there, the old firmware is
// erased, the host downloads the new file for us (524, answered by 525 with the
// bytes), the file is written in bootloader blocks, and the machine is reset into it
// once its bootloader is ready. The host sees the stages in this order: 501, 505, 506,
// 521, 507, (512 ...), 508, 524, 504, 509, 510 ..., 527 ..., 511, 1, then the report
// of closing the devices and the interaction's last messages.
//
// A heat press takes its file in another way: it is switched into its update mode
// (it comes back as another device), the file goes over in framed 64-byte reports,
// and afterwards the press's serial number is restored. Simulated presses only
// pretend. Start reading at RunInteraction.
#pragma once

#include <string>

#include "base/Stopwatch.h"
#include "interaction/IInteraction.h"

class FirmwareUpdateInteraction : public IInteraction {
 public:
  FirmwareUpdateInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  // Everything but the exception guard and Finish.
  void Run();
  int UpdateCuttingMachine(int result);
  void ReportEnd(int result);

  // 501 and the wait for the host's 502: 1 when an option was chosen, -42 when not.
  int RequestUpdateOption(DeviceRecord& record);

  // Cutting machines, in their bootloader.
  int EraseFirmwareStep(int machineType);
  int DownloadFirmwareFile(const DeviceRecord& record);
  int ProgramFirmware(int result);
  int ResetAfterProgramming();

  // Heat presses (FirmwareUpdateHeatPress.cpp).
  int UpdateHeatPressFirmware();
  int RequestHeatPressUpdateOption();
  int SwitchHeatPressToUpdateMode();
  int TransferHeatPressFirmware(int machineType);
  int RestoreHeatPressSerial(int machineType);
  int SimulateHeatPressUpdate();
  // A transfer that broke off: status 0 and 1 tell the host the press stopped taking
  // data before the result goes up.
  int HeatPressTransferFailed();

  // Sends 510 with `percentage` and the progress estimate of the running transfer.
  void ReportTransferProgress(int percentage);

  NativeModel::Bridge::PBFirmwareUpdateOption mSelectedOption;
  bool mOptionSelected = false;
  bool mOptionReceived = false;
  bool mFileReceived = false;
  std::string mFirmwareFile;
  Stopwatch mTransferClock;
};

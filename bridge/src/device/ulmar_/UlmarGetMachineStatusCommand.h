// Reads the machine status (command 9): two status bytes and a big-endian error word.
//   status 1: bit 0 error flag, bit 1 clear while a cut runs, bit 2 paused, bit 3
//             initialised, bit 4 draw FIFO full, bit 5 draw FIFO empty, bit 6 motor
//             FIFO empty, bit 7 unnamed
//   status 2: bit 0 mat loaded, bit 1 mat moving, bit 2 homing, bit 3 blade down,
//             bit 4 cut pressed
// A simulated unit device answers every accessor from the simulated machine status.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetMachineStatusCommand : public IReadMachineStatus {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Machine Status - Unexpected response received from device!";

  explicit UlmarGetMachineStatusCommand(BrivexDevice* device) : IReadMachineStatus(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x60, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x60; }
  int TimeoutSeconds() const override { return 200; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  uint8_t GetStatus1() const override;
  uint8_t GetStatus2() const override;
  int32_t GetErrorWord() const override;
  bool IsTimpError() const override;
  bool IsCutInProgress() const override;
  bool IsPaused() const override;
  bool IsInitialized() const override;
  bool IsDrawFifoFull() const override;
  bool IsDrawFifoEmpty() const override;
  bool IsMotorFifoEmpty() const override;
  bool GetStatus1Bit7() const override;
  bool IsMatLoaded() const override;
  bool IsMatInMotion() const override;
  bool IsHomingCarriage() const override;
  bool IsBladeDown() const override;
  bool IsCutPressed() const override;
  uint32_t GetMatLength() const override { return 0; }
  int32_t GetStatusExtra() const override { return 0; }

 private:
  bool Simulated() const;
  bool Bit1(int bit) const { return (mStatus1 >> bit) & 1; }
  bool Bit2(int bit) const { return (mStatus2 >> bit) & 1; }

  uint8_t mStatus1 = 0;
  uint8_t mStatus2 = 0;
  int32_t mErrorWord = 0;
};

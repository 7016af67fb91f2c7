// Reads the machine status (opcode 0x60, command id 9, 200 s). A reply echoing 0x60 of
// at least 9 bytes holds status 1, status 2, the mat length (big-endian 16-bit, kept
// only on machine types 12 and up, which measure their material) and the error word
// (big-endian 32-bit); any other reply is refused, with everything left 0.
//   status 1: bit 0 error flag, bit 1 cut in progress, bit 2 paused, bit 3 initialised,
//             bit 4 draw FIFO full, bit 5 draw FIFO empty, bit 6 motor FIFO empty,
//             bit 7 motor FIFO full
//   status 2: bit 0 mat loaded, bit 1 mat moving, bit 2 homing, bit 3 blade down,
//             bit 4 cut pressed, bit 5 extra
// A simulated unit device answers from the simulated machine status.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaGetMachineStatusCommand : public IReadMachineStatus {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Machine Status - Unexpected response received from device!";

  explicit OrvidaGetMachineStatusCommand(BrivexDevice* device) : IReadMachineStatus(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x60, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x60; }
  int TimeoutSeconds() const override { return 200; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void DescribeResponse(std::ostream& out) const override;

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
  uint32_t GetMatLength() const override;
  int32_t GetStatusExtra() const override;

 private:
  bool Simulated() const;
  bool Bit1(int bit) const { return (mStatus1 >> bit) & 1; }
  bool Bit2(int bit) const { return (mStatus2 >> bit) & 1; }

  uint8_t mStatus1 = 0;
  uint8_t mStatus2 = 0;
  int32_t mErrorWord = 0;
  uint32_t mMatLength = 0;
};

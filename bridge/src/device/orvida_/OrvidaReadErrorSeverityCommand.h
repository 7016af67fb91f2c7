// Reads how severe the machine's current error is (opcode 0x0B, command id 45): the
// reply echoes 0x0B, then the severity; values above 3 leave it benign.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaReadErrorSeverityCommand : public IReadErrorSeverity {
 public:
  static constexpr const char* kUnexpectedReplyText = "Read Error Severity - Unexpected response received from device!";

  explicit OrvidaReadErrorSeverityCommand(BrivexDevice* device) : IReadErrorSeverity(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x0B}); }
  CommandType CommandId() const override { return 0x0B; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  NativeModel::Bridge::PBSeverity Severity() const override { return mSeverity; }

 private:
  NativeModel::Bridge::PBSeverity mSeverity = NativeModel::Bridge::BENIGN_RES;
};

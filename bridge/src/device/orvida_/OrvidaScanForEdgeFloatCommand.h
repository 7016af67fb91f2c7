// Scans for edges (opcode 0xE2, command id 28): the two scan values as big-endian
// floats and an option byte. The reply echoes 0xE2 with at least four bytes: a scan
// status, the number of edges found and a status byte, then an x and y float per edge.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaScanForEdgeFloatCommand : public IEdgeScan {
 public:
  static constexpr const char* kUnexpectedReplyText = "Unexpected command received from device!";

  explicit OrvidaScanForEdgeFloatCommand(BrivexDevice* device) : IEdgeScan(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE2; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  double GetFirstValue() const override { return mFirstValue; }
  void SetFirstValue(double value) override { mFirstValue = value; }
  double GetSecondValue() const override { return mSecondValue; }
  void SetSecondValue(double value) override { mSecondValue = value; }
  uint8_t GetOption() const override { return mOption; }
  void SetOption(uint8_t option) override { mOption = option; }
  uint8_t GetFoundCount() const override { return mFoundCount; }
  uint8_t GetStatusByte() const override { return mStatusByte; }
  const std::vector<double>& GetFoundValues() const override { return mFoundValues; }

 private:
  double mFirstValue = 0.0;
  double mSecondValue = 0.0;
  uint8_t mOption = 0;
  uint8_t mFoundCount = 0;
  uint8_t mStatusByte = 0;
  std::vector<double> mFoundValues;
};

// Scans for edges on the material (command 28) along a line to a point (two values,
// float32 big-endian) with an option byte; answers the edges found as pairs of float32
// values.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarEdgeScanCommand : public IEdgeScan {
 public:
  static constexpr const char* kUnexpectedReplyText = "Unexpected command received from device!";

  explicit UlmarEdgeScanCommand(BrivexDevice* device) : IEdgeScan(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE2; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  double GetFirstValue() const override { return mFirst; }
  void SetFirstValue(double value) override { mFirst = value; }
  double GetSecondValue() const override { return mSecond; }
  void SetSecondValue(double value) override { mSecond = value; }
  uint8_t GetOption() const override { return mOption; }
  void SetOption(uint8_t option) override { mOption = option; }
  uint8_t GetFoundCount() const override { return mFoundCount; }
  uint8_t GetStatusByte() const override { return mStatusByte; }
  const std::vector<double>& GetFoundValues() const override { return mFound; }

 protected:
  // For families whose reply lays the same results out differently.
  void KeepCounts(uint8_t foundCount, uint8_t statusByte) {
    mFoundCount = foundCount;
    mStatusByte = statusByte;
  }
  std::vector<double>& FoundValues() { return mFound; }

 private:
  double mFirst = 0.0;
  double mSecond = 0.0;
  uint8_t mOption = 0;
  uint8_t mFoundCount = 0;
  uint8_t mStatusByte = 0;
  std::vector<double> mFound;
};

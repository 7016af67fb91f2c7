// Reads one persistent value (command 18): the machine answers the index, a first word
// and the value word (big-endian). An answer for another index leaves the results as
// they were.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetPersistentMemoryCommand : public IReadPersistentValue {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "Persistent Memory Command - Unexpected response received from device!";

  explicit UlmarGetPersistentMemoryCommand(BrivexDevice* device) : IReadPersistentValue(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xA0; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void SetIndex(uint16_t index) override { mIndex = index; }
  uint32_t GetFirstWord() const override { return mFirstWord; }
  uint32_t GetValueWord() const override { return mValueWord; }
  float GetFirstWordFloat() const override;
  float GetValue() const override;

 private:
  uint16_t mIndex = 0;
  uint32_t mFirstWord = 0;
  uint32_t mValueWord = 0;
};

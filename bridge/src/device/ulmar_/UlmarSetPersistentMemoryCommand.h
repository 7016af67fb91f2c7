// Writes one persistent value (command 39): an integer or the bits of a float32. The
// machine keeps it only after a commit (command 40).
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarSetPersistentMemoryCommand : public ISavePersistentValue {
 public:
  explicit UlmarSetPersistentMemoryCommand(BrivexDevice* device) : ISavePersistentValue(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xA1; }
  void SetIndex(uint16_t index) override { mIndex = index; }
  void SetValueWord(uint32_t value) override { mValue = value; }
  void SetValueFloat(float value) override;

 private:
  uint16_t mIndex = 0;
  uint32_t mValue = 0;
};

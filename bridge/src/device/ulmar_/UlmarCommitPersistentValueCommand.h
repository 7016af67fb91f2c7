// Makes the persistent values written so far permanent (command 40).
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarCommitPersistentValueCommand : public ICommitPersistentValue {
 public:
  explicit UlmarCommitPersistentValueCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xA3; }
};

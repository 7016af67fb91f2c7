// Homes the theta axis (opcode 0xF0, command id 43): 0x02 for mode 0, 0x20 for mode 1,
// 0x08 for any other mode. Homing takes its time: 200 s. The reply is not examined.
#pragma once

#include "device/ICommand.h"

class OrvidaHomeThetaCommand : public ICommand {
 public:
  explicit OrvidaHomeThetaCommand(BrivexDevice* device, int32_t mode = 1) : ICommand(device), mMode(mode) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xF0; }
  int TimeoutSeconds() const override { return 200; }
  void SetMode(int32_t mode) { mMode = mode; }

 private:
  int32_t mMode;
};

// Sets the fans of a large-format machine (opcode 0x89, command id 50): which of the
// three values are given, the speed in percent (a fraction limited to 0..1) and the
// material-absent and inactivity time-outs as hours, minutes and seconds. A value not
// given goes as zeros. The reply is not examined.
#pragma once

#include <cstdint>
#include <optional>

#include "device/ICommand.h"

class TamselSetFanSettingsCommand : public ICommand {
 public:
  explicit TamselSetFanSettingsCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x89; }

  std::optional<float> speed;
  std::optional<int64_t> materialAbsentSeconds;
  std::optional<int64_t> inactivitySeconds;
};

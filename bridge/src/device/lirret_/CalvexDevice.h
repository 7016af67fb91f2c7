// The heat presses of the Calvex line: a device without machine commands of its own.
// They speak the heat-press exchange (HeatPressExchange.h), need no finer identity and
// take no session key; every command id gives no command, so the device operations
// answer "not supported".
#pragma once

#include "device/BrivexDevice.h"

class CalvexDevice : public BrivexDevice {
 public:
  CalvexDevice();
  explicit CalvexDevice(const DeviceRecord& record);

  void RefineIdentity() override {}
  void SetSessionKey(const uint8_t* /*key*/) override {}
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int /*commandId*/) override { return nullptr; }
};

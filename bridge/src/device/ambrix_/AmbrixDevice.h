// The Ambrix heat presses (machine types -108, -110, -112 and -114). A press speaks no
// machine command protocol: it is driven only by the heat-press exchange of 64-byte
// reports (HeatPressExchange.h), so it has no commands, needs no identity refinement
// and never keeps a session key. Its device_type ("Ambrix_120" or "Ambrix_230") comes
// from the factory, which knows the press's size by its machine type.
#pragma once

#include "device/BrivexDevice.h"

class AmbrixDevice : public BrivexDevice {
 public:
  void RefineIdentity() override {}
  // Ignores the key: a press reads its reports plain, so every request stays plain.
  void SetSessionKey(const uint8_t* key) override;
  using BrivexDevice::CreateCommand;
  // None for every id; the operations that ask report "not supported".
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;
};

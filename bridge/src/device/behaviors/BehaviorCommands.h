// The capabilities of the cleaning and sensor-loading families' commands that the
// behaviours use: the machine mode that runs a cleaning cycle (id 53), and the state a
// sensor must read before material feeds (id 55). The families' command classes
// implement them; a factory without them makes the behaviours report -8.
#pragma once

#include <cstdint>

#include "device/ICommand.h"

class ISetMachineMode : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetMode(int32_t mode) = 0;
  virtual void SetSubMode(uint8_t subMode) = 0;
  virtual void SetDurations(int64_t firstSeconds, int64_t secondSeconds) = 0;
  virtual void SetParameter(float parameter) = 0;
  // From the reply: the machine took the mode, and its status flag.
  virtual bool ModeAccepted() const = 0;
  virtual bool StatusFlag() const = 0;
};

class ISetRequiredSensorState : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetRequiredState(uint8_t sensor, uint8_t required, uint8_t state) = 0;
};

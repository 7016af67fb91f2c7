// A command made by id together with the capability view its caller needs: the
// device-operation layer's way of asking "does this family have the command, and what
// does it answer?".
#pragma once

#include <memory>

#include "device/BrivexDevice.h"
#include "device/ICommand.h"

template <typename Capability>
struct CapabilityCommand {
  std::unique_ptr<ICommand> command;
  Capability* capability = nullptr;

  // False when the family lacks the command or the command lacks the capability.
  explicit operator bool() const { return capability != nullptr; }
  Capability* operator->() const { return capability; }
  bool Execute() const { return command->Execute(); }
};

template <typename Capability, CommandNumbers Numbers>
CapabilityCommand<Capability> CreateCapabilityCommand(BrivexDevice& device, Numbers command) {
  CapabilityCommand<Capability> made;
  made.command = device.CreateCommand(command);
  made.capability = dynamic_cast<Capability*>(made.command.get());
  return made;
}

// A machine family's own answers, in front of the base protocol's: the fake machine
// asks the family first and falls back to the base-protocol model for the opcodes the
// family leaves alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fake_machine {

class BaseProtocolModel;

enum class MachineFamily { kBase, kTangential, kTamsel };

class FamilyModel {
 public:
  virtual ~FamilyModel() = default;
  // Whether the family answers this opcode itself.
  virtual bool Answers(uint8_t opcode) const = 0;
  // The reply payload (none: the machine stays silent).
  virtual std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request) = 0;
  // A control line the family knows ("tool none", ...); false for others.
  virtual bool HandleControlLine(const std::string& /*line*/) { return false; }
};

// The family model of a mode (none for the base protocol alone).
std::unique_ptr<FamilyModel> MakeFamilyModel(MachineFamily family, int machineType, BaseProtocolModel& base);

}  // namespace fake_machine

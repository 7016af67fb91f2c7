/*
 * Decodes the machine status answer and serves it through accessors. ProcessResponse stores the
 * raw status bytes and error word; each accessor then first asks Simulated() whether to use them
 * or to answer for a unit device.
 */
#include "device/ulmar_/UlmarGetMachineStatusCommand.h"

#include "device/BrivexDevice.h"
#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/SimulatedMachineStatus.h"

namespace {

// One opcode byte, two status bytes, two skipped bytes and the four-byte error word make 9.
constexpr int kMinimumLength = 9;
constexpr uint8_t kUlmarGetMachineStatusOpcode = 0x60;

NativeModel::Bridge::PBMachineInformationBridge Simulation() { return SimulatedMachineInformation(); }

}  // namespace

void UlmarGetMachineStatusCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != kUlmarGetMachineStatusOpcode || length < kMinimumLength)
    throw CommandError(kUnexpectedReplyText);
  mStatus1 = reader.Byte();
  // For example, 0x09 here means mat loaded (bit 0) and blade down (bit 3).
  mStatus2 = reader.Byte();
  reader.Skip(2);
  mErrorWord = static_cast<int32_t>(reader.BigEndian32());
}

// Decided anew on each call; a command without a device counts as real and answers from the stored
// bytes.
bool UlmarGetMachineStatusCommand::Simulated() const { return Device() != nullptr && Device()->IsUnitDevice(); }

uint8_t UlmarGetMachineStatusCommand::GetStatus1() const {
  return Simulated() ? static_cast<uint8_t>(Simulation().status_1()) : mStatus1;
}
uint8_t UlmarGetMachineStatusCommand::GetStatus2() const {
  return Simulated() ? static_cast<uint8_t>(Simulation().status_2()) : mStatus2;
}
// A unit device gets a fixed 0 here, not a field of the simulated status.
int32_t UlmarGetMachineStatusCommand::GetErrorWord() const { return Simulated() ? 0 : mErrorWord; }
bool UlmarGetMachineStatusCommand::IsTimpError() const { return !Simulated() && Bit1(0); }
// The bit is inverted: 0x02 means no cut is running, 0x00 means one is. Before the first reply the
// stored byte is 0, so a real machine reads as cutting.
bool UlmarGetMachineStatusCommand::IsCutInProgress() const { return !Simulated() && !Bit1(1); }
bool UlmarGetMachineStatusCommand::IsPaused() const { return Simulated() ? Simulation().paused() > 0 : Bit1(2); }
bool UlmarGetMachineStatusCommand::IsInitialized() const {
  return Simulated() ? Simulation().initialized() > 0 : Bit1(3);
}
bool UlmarGetMachineStatusCommand::IsDrawFifoFull() const { return !Simulated() && Bit1(4); }
// A unit device has both FIFOs empty and, above, a draw FIFO that is never full.
bool UlmarGetMachineStatusCommand::IsDrawFifoEmpty() const { return Simulated() || Bit1(5); }
bool UlmarGetMachineStatusCommand::IsMotorFifoEmpty() const { return Simulated() || Bit1(6); }
bool UlmarGetMachineStatusCommand::GetStatus1Bit7() const { return !Simulated() && Bit1(7); }
bool UlmarGetMachineStatusCommand::IsMatLoaded() const { return Simulated() ? Simulation().mat_loaded() : Bit2(0); }
bool UlmarGetMachineStatusCommand::IsMatInMotion() const {
  return Simulated() ? Simulation().mat_in_motion() > 0 : Bit2(1);
}
bool UlmarGetMachineStatusCommand::IsHomingCarriage() const {
  return Simulated() ? Simulation().homing_cariage() > 0 : Bit2(2);
}
bool UlmarGetMachineStatusCommand::IsBladeDown() const { return Simulated() ? Simulation().blade_down() > 0 : Bit2(3); }
bool UlmarGetMachineStatusCommand::IsCutPressed() const {
  return Simulated() ? Simulation().cut_pressed() > 0 : Bit2(4);
}

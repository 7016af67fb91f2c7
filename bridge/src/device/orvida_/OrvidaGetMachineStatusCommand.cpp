/*
 * Turns a status reply into two flag bytes, a mat length and an error word, and answers status
 * questions from them. ProcessResponse must run first on a real machine, since the getters only
 * read what it stored. On a simulated unit device the getters bypass those fields and use the
 * simulated status or fixed answers. DescribeResponse goes through the same getters, so its log
 * line follows whichever source applies.
 */
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"

#include "device/BrivexDevice.h"
#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/SimulatedMachineStatus.h"

namespace {

constexpr uint8_t kOrvidaGetMachineStatusOpcode = 0x60;
// Echo 1, status bytes 2, mat length 2 and error word 4 add up to 9 bytes.
constexpr int kMinimumLength = 9;
// Machine types from this one on measure their material.
constexpr int kFirstMeasuringMachineType = 12;

NativeModel::Bridge::PBMachineInformationBridge Simulation() { return SimulatedMachineInformation(); }

}  // namespace

void OrvidaGetMachineStatusCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  // Cleared before anything can throw, so that a refused reply cannot leave the previous poll's
  // state behind.
  mStatus1 = 0;
  mStatus2 = 0;
  mErrorWord = 0;
  mMatLength = 0;
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // A reply of another command, or one cut short, says nothing about this machine's
  // state: taken as all zeros it would read as a machine without a mat whose buffers
  // never empty.
  if (reader.Byte() != kOrvidaGetMachineStatusOpcode || length < kMinimumLength ||
      payload.size() < static_cast<size_t>(kMinimumLength)) {
    throw CommandError(kUnexpectedReplyText);
  }
  mStatus1 = reader.Byte();
  mStatus2 = reader.Byte();
  // Read on every machine type, even where the value is dropped, because the error word sits
  // behind it; bytes 0x01 0x2C give 300.
  const uint16_t matLength = reader.BigEndian16();
  // Without a device the type is unknown and the length is kept as 0.
  const bool measuring = Device() != nullptr && Device()->Record().device_type_bt() >= kFirstMeasuringMachineType;
  mMatLength = measuring ? matLength : 0;
  mErrorWord = static_cast<int32_t>(reader.BigEndian32());
}

// Asked anew on each getter call; a command without a device counts as real and answers from the
// stored bytes.
bool OrvidaGetMachineStatusCommand::Simulated() const { return Device() != nullptr && Device()->IsUnitDevice(); }

uint8_t OrvidaGetMachineStatusCommand::GetStatus1() const {
  return Simulated() ? static_cast<uint8_t>(Simulation().status_1()) : mStatus1;
}
uint8_t OrvidaGetMachineStatusCommand::GetStatus2() const {
  return Simulated() ? static_cast<uint8_t>(Simulation().status_2()) : mStatus2;
}
int32_t OrvidaGetMachineStatusCommand::GetErrorWord() const { return Simulated() ? 0 : mErrorWord; }
// Flags are single bits of the stored byte: a status 1 of 0x28 has bits 3 and 5 set, meaning
// initialised with the draw FIFO empty.
bool OrvidaGetMachineStatusCommand::IsTimpError() const { return !Simulated() && Bit1(0); }
bool OrvidaGetMachineStatusCommand::IsCutInProgress() const { return !Simulated() && Bit1(1); }
bool OrvidaGetMachineStatusCommand::IsPaused() const { return Simulated() ? Simulation().paused() > 0 : Bit1(2); }
bool OrvidaGetMachineStatusCommand::IsInitialized() const {
  return Simulated() ? Simulation().initialized() > 0 : Bit1(3);
}
bool OrvidaGetMachineStatusCommand::IsDrawFifoFull() const { return !Simulated() && Bit1(4); }
// A simulated device has no buffers to drain, so both FIFOs always read as empty and the draw FIFO
// never as full; otherwise a wait for them to empty would not end.
bool OrvidaGetMachineStatusCommand::IsDrawFifoEmpty() const { return Simulated() || Bit1(5); }
bool OrvidaGetMachineStatusCommand::IsMotorFifoEmpty() const { return Simulated() || Bit1(6); }
bool OrvidaGetMachineStatusCommand::GetStatus1Bit7() const { return !Simulated() && Bit1(7); }
bool OrvidaGetMachineStatusCommand::IsMatLoaded() const { return Simulated() ? Simulation().mat_loaded() : Bit2(0); }
bool OrvidaGetMachineStatusCommand::IsMatInMotion() const {
  return Simulated() ? Simulation().mat_in_motion() > 0 : Bit2(1);
}
bool OrvidaGetMachineStatusCommand::IsHomingCarriage() const {
  return Simulated() ? Simulation().homing_cariage() > 0 : Bit2(2);
}
bool OrvidaGetMachineStatusCommand::IsBladeDown() const {
  return Simulated() ? Simulation().blade_down() > 0 : Bit2(3);
}
bool OrvidaGetMachineStatusCommand::IsCutPressed() const {
  return Simulated() ? Simulation().cut_pressed() > 0 : Bit2(4);
}
uint32_t OrvidaGetMachineStatusCommand::GetMatLength() const {
  return Simulated() ? static_cast<uint32_t>(Simulation().mat_length()) : mMatLength;
}
// The bit is widened to an integer, so the result is 0 or 1.
int32_t OrvidaGetMachineStatusCommand::GetStatusExtra() const { return !Simulated() && Bit2(5); }

void OrvidaGetMachineStatusCommand::DescribeResponse(std::ostream& out) const {
  const int32_t error = GetErrorWord();
  // The machine may send a code the enum does not know; it is tested before the cast, and an
  // unknown one is logged with an empty name.
  const std::string name =
      NativeModel::Bridge::PBBridgeApiError_IsValid(error)
          ? NativeModel::Bridge::PBBridgeApiError_Name(static_cast<NativeModel::Bridge::PBBridgeApiError>(error))
          : std::string();
  out << "error:" << name << " timpError:" << IsTimpError() << (IsPaused() ? " paused " : " NOT paused ");
  const std::pair<bool, const char*> flags[] = {
      {IsCutInProgress(), " cutInProgress "}, {IsDrawFifoEmpty(), " dFifoEmpty "}, {IsDrawFifoFull(), " dFifoFull "},
      {IsMotorFifoEmpty(), " mFifoEmpty "},   {GetStatus1Bit7(), " mFifoFull "},   {IsMatLoaded(), " matLoaded "},
      {IsBladeDown(), " bladeDown "},         {IsCutPressed(), " cutPressed "},    {IsHomingCarriage(), " homing "},
      {IsMatInMotion(), " matInMotion "},     {IsInitialized(), " initialized "},
  };
  // Only the flags that are set are written, in table order, whereas the error, the timpError flag
  // and the paused state appear in every line.
  for (const auto& [set, text] : flags) {
    if (set) out << text;
  }
  out << "\n";
}

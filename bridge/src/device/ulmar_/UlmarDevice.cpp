/*
 * Describes an Ulmar machine and acts as the factory for its commands. A caller passes a command
 * number, the switch picks the class, and the new command comes back as an owned ICommand bound to
 * this device. The constructors put the machine type into the record, and the firmware number in
 * turn decides whether enciphered requests are marked.
 */
#include "device/ulmar_/UlmarDevice.h"

#include "device/ulmar_/UlmarAbortCuttingCommand.h"
#include "device/ulmar_/UlmarBeginDrawCommand.h"
#include "device/ulmar_/UlmarBeginScanCommand.h"
#include "device/ulmar_/UlmarCheckFirmwareCommand.h"
#include "device/ulmar_/UlmarClearButtonStateCommand.h"
#include "device/ulmar_/UlmarCommitPersistentValueCommand.h"
#include "device/ulmar_/UlmarCutTestPatternXYScalesCommand.h"
#include "device/ulmar_/UlmarDrawVectorFloatCommand.h"
#include "device/ulmar_/UlmarEdgeScanCommand.h"
#include "device/ulmar_/UlmarEndDrawCommand.h"
#include "device/ulmar_/UlmarEndScanCommand.h"
#include "device/ulmar_/UlmarGetCartridgeNameCommand.h"
#include "device/ulmar_/UlmarGetCommModeCommand.h"
#include "device/ulmar_/UlmarGetCommandCountCommand.h"
#include "device/ulmar_/UlmarGetInterfaceStateCommand.h"
#include "device/ulmar_/UlmarGetLastCutCommandCountCommand.h"
#include "device/ulmar_/UlmarGetMachineStatusCommand.h"
#include "device/ulmar_/UlmarGetMaterialDialCommand.h"
#include "device/ulmar_/UlmarGetPersistentMemoryCommand.h"
#include "device/ulmar_/UlmarHIDEraseCommand.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "device/ulmar_/UlmarHIDProgramCommand.h"
#include "device/ulmar_/UlmarHIDResetCommand.h"
#include "device/ulmar_/UlmarHomeZAxisCommand.h"
#include "device/ulmar_/UlmarLoadMatCommand.h"
#include "device/ulmar_/UlmarMultiDrawVectorCommand.h"
#include "device/ulmar_/UlmarNewAESCommand.h"
#include "device/ulmar_/UlmarOrientBladeCommand.h"
#include "device/ulmar_/UlmarPaperStatusCommand.h"
#include "device/ulmar_/UlmarRebootHIDModeCommand.h"
#include "device/ulmar_/UlmarRepeatLastResponseCommand.h"
#include "device/ulmar_/UlmarResetAESCommand.h"
#include "device/ulmar_/UlmarSendZerosCommand.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"
#include "device/ulmar_/UlmarSetMachineStateCommand.h"
#include "device/ulmar_/UlmarSetPersistentMemoryCommand.h"
#include "device/ulmar_/UlmarSetSpeedCommand.h"
#include "device/ulmar_/UlmarSetZMotorStateCommand.h"

namespace {

constexpr double kFirstMarkingFirmware = 1.035;

// Gives each case the same return type, since unique_ptr converts from the concrete command to
// ICommand. The device goes in as a raw pointer, so a command does not own it.
template <typename Command>
std::unique_ptr<ICommand> Make(BrivexDevice* device) {
  return std::make_unique<Command>(device);
}

}  // namespace

// Sets the type both as enum and as text, so a device made without a stored record still
// identifies itself.
UlmarDevice::UlmarDevice() {
  Record().set_device_type_enum(NativeModel::ULMAR_MT);
  Record().set_device_type_bt(NativeModel::ULMAR_MT);
  Record().set_device_type("Ulmar");
}

// The delegated constructor runs first and the record is loaded on top; in the reverse order the
// defaults would overwrite the type fields that were loaded.
UlmarDevice::UlmarDevice(const DeviceRecord& record) : UlmarDevice() { LoadFromSerialized(record); }

// A unit device marks them whatever its firmware. Otherwise the version decides: 1.03 does not
// mark, 1.04 does.
bool UlmarDevice::MarksEncipheredRequests() const {
  return IsUnitDevice() || FirmwareVersionNumber() >= kFirstMarkingFirmware;
}

// Takes a number of the UlmarCommand enum, not the opcode that a command's CommandId() returns:
// aborting is command 32 but opcode 0x68. Each call makes a new object with its default settings,
// owned by the caller. A new command needs its include and a case here, or its number yields null.
std::unique_ptr<ICommand> UlmarDevice::CreateCommand(int commandId) {
  switch (static_cast<UlmarCommand>(commandId)) {
    case UlmarCommand::kLoadMat: return Make<UlmarLoadMatCommand>(this);
    // Its reply handling throws CommandError on an unexpected length, so the caller must be ready
    // for that.
    case UlmarCommand::kCheckFirmware: return Make<UlmarCheckFirmwareCommand>(this);
    case UlmarCommand::kResetAES: return Make<UlmarResetAESCommand>(this);
    case UlmarCommand::kCommMode: return Make<UlmarGetCommModeCommand>(this);
    case UlmarCommand::kNewAES: return Make<UlmarNewAESCommand>(this);
    case UlmarCommand::kSetSpeed: return Make<UlmarSetSpeedCommand>(this);
    case UlmarCommand::kPaperStatus: return Make<UlmarPaperStatusCommand>(this);
    case UlmarCommand::kMachineStatus: return Make<UlmarGetMachineStatusCommand>(this);
    case UlmarCommand::kEndDraw: return Make<UlmarEndDrawCommand>(this);
    // The session mode starts as 1; a caller that wants another sets it before the run. The
    // conversion to ICommand is unambiguous because both bases share one virtual ICommand.
    case UlmarCommand::kBeginDraw: return Make<UlmarBeginDrawCommand>(this);
    case UlmarCommand::kMaterialDial: return Make<UlmarGetMaterialDialCommand>(this);
    case UlmarCommand::kSetMachineState: return Make<UlmarSetMachineStateCommand>(this);
    case UlmarCommand::kInterfaceState: return Make<UlmarGetInterfaceStateCommand>(this);
    // The button mask starts as 0, so SetButtons must be called before sending for the request to
    // name a button.
    case UlmarCommand::kClearButtonState: return Make<UlmarClearButtonStateCommand>(this);
    case UlmarCommand::kSetLEDStates: return Make<UlmarSetLEDStatesCommand>(this);
    // Reading and saving persistent values use classes named for persistent memory, unlike their
    // enum entries.
    case UlmarCommand::kReadPersistentValue: return Make<UlmarGetPersistentMemoryCommand>(this);
    case UlmarCommand::kRebootHIDMode: return Make<UlmarRebootHIDModeCommand>(this);
    case UlmarCommand::kCartridgeName: return Make<UlmarGetCartridgeNameCommand>(this);
    case UlmarCommand::kHIDGetStatus: return Make<UlmarHIDGetStatusCommand>(this);
    case UlmarCommand::kHIDErase: return Make<UlmarHIDEraseCommand>(this);
    case UlmarCommand::kHIDProgram: return Make<UlmarHIDProgramCommand>(this);
    case UlmarCommand::kHIDReset: return Make<UlmarHIDResetCommand>(this);
    case UlmarCommand::kSetZMotorState: return Make<UlmarSetZMotorStateCommand>(this);
    case UlmarCommand::kEdgeScan: return Make<UlmarEdgeScanCommand>(this);
    case UlmarCommand::kDrawVector: return Make<UlmarDrawVectorFloatCommand>(this);
    case UlmarCommand::kOrientBlade: return Make<UlmarOrientBladeCommand>(this);
    case UlmarCommand::kMultiDrawVector: return Make<UlmarMultiDrawVectorCommand>(this);
    case UlmarCommand::kAbortCutting: return Make<UlmarAbortCuttingCommand>(this);
    case UlmarCommand::kCommandCount: return Make<UlmarGetCommandCountCommand>(this);
    case UlmarCommand::kRepeatLastResponse: return Make<UlmarRepeatLastResponseCommand>(this);
    case UlmarCommand::kSendZeros: return Make<UlmarSendZerosCommand>(this);
    case UlmarCommand::kBeginScan: return Make<UlmarBeginScanCommand>(this);
    case UlmarCommand::kEndScan: return Make<UlmarEndScanCommand>(this);
    case UlmarCommand::kLastCutCommandCount: return Make<UlmarGetLastCutCommandCountCommand>(this);
    case UlmarCommand::kSavePersistentValue: return Make<UlmarSetPersistentMemoryCommand>(this);
    // Saving and committing are separate commands: values saved beforehand become permanent
    // through this one.
    case UlmarCommand::kCommitPersistentValue: return Make<UlmarCommitPersistentValueCommand>(this);
    case UlmarCommand::kHomeZAxis: return Make<UlmarHomeZAxisCommand>(this);
    // This constructor reads the machine type at once, so the type must be known before the
    // command is created; a later change does not reach the object.
    case UlmarCommand::kCutTestPatternXYScales: return Make<UlmarCutTestPatternXYScalesCommand>(this);
    // Numbers without a case end here, so callers must check for null before using the result. The
    // Bluetooth UART command has no case either, as its user builds it directly.
    default: return nullptr;
  }
}

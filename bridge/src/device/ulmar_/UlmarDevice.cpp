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
#include "device/ulmar_/UlmarGetLastCutCommandCount.h"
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
#include "device/ulmar_/UlmarRepeatLastResponse.h"
#include "device/ulmar_/UlmarResetAESCommand.h"
#include "device/ulmar_/UlmarSendZerosCommand.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"
#include "device/ulmar_/UlmarSetMachineStateCommand.h"
#include "device/ulmar_/UlmarSetPersistentMemoryCommand.h"
#include "device/ulmar_/UlmarSetSpeedCommand.h"
#include "device/ulmar_/UlmarSetZMotorState.h"

namespace {

constexpr double kFirstMarkingFirmware = 1.035;

template <typename Command>
std::unique_ptr<ICommand> Make(BrivexDevice* device) {
  return std::make_unique<Command>(device);
}

}  // namespace

UlmarDevice::UlmarDevice() {
  Record().set_device_type_enum(NativeModel::ULMAR_MT);
  Record().set_device_type_bt(NativeModel::ULMAR_MT);
  Record().set_device_type("Ulmar");
}

UlmarDevice::UlmarDevice(const DeviceRecord& record) : UlmarDevice() { LoadFromSerialized(record); }

bool UlmarDevice::MarksEncipheredRequests() const {
  return IsUnitDevice() || FirmwareVersionNumber() >= kFirstMarkingFirmware;
}

std::unique_ptr<ICommand> UlmarDevice::CreateCommand(int commandId) {
  switch (commandId) {
    case 1: return Make<UlmarLoadMatCommand>(this);
    case 3: return Make<UlmarCheckFirmwareCommand>(this);
    case 4: return Make<UlmarResetAESCommand>(this);
    case 5: return Make<UlmarGetCommModeCommand>(this);
    case 6: return Make<UlmarNewAESCommand>(this);
    case 7: return Make<UlmarSetSpeedCommand>(this);
    case 8: return Make<UlmarPaperStatusCommand>(this);
    case 9: return Make<UlmarGetMachineStatusCommand>(this);
    case 10: return Make<UlmarEndDrawCommand>(this);
    case 11: return Make<UlmarBeginDrawCommand>(this);
    case 12: return Make<UlmarGetMaterialDialCommand>(this);
    case 14: return Make<UlmarSetMachineStateCommand>(this);
    case 15: return Make<UlmarGetInterfaceStateCommand>(this);
    case 16: return Make<UlmarClearButtonStateCommand>(this);
    case 17: return Make<UlmarSetLEDStatesCommand>(this);
    case 18: return Make<UlmarGetPersistentMemoryCommand>(this);
    case 19: return Make<UlmarRebootHIDModeCommand>(this);
    case 20: return Make<UlmarGetCartridgeNameCommand>(this);
    case 23: return Make<UlmarHIDGetStatusCommand>(this);
    case 24: return Make<UlmarHIDEraseCommand>(this);
    case 25: return Make<UlmarHIDProgramCommand>(this);
    case 26: return Make<UlmarHIDResetCommand>(this);
    case 27: return Make<UlmarSetZMotorState>(this);
    case 28: return Make<UlmarEdgeScanCommand>(this);
    case 29: return Make<UlmarDrawVectorFloatCommand>(this);
    case 30: return Make<UlmarOrientBladeCommand>(this);
    case 31: return Make<UlmarMultiDrawVectorCommand>(this);
    case 32: return Make<UlmarAbortCuttingCommand>(this);
    case 33: return Make<UlmarGetCommandCountCommand>(this);
    case 34: return Make<UlmarRepeatLastResponse>(this);
    case 35: return Make<UlmarSendZerosCommand>(this);
    case 36: return Make<UlmarBeginScanCommand>(this);
    case 37: return Make<UlmarEndScanCommand>(this);
    case 38: return Make<UlmarGetLastCutCommandCount>(this);
    case 39: return Make<UlmarSetPersistentMemoryCommand>(this);
    case 40: return Make<UlmarCommitPersistentValueCommand>(this);
    case 44: return Make<UlmarHomeZAxisCommand>(this);
    case 46: return Make<UlmarCutTestPatternXYScalesCommand>(this);
    default: return nullptr;
  }
}

// The bootloader's status, which the device's open, the status read and the Fenrik's
// identity read take: the machine's serial and firmware as its USB HID bootloader
// reports them. Reprogramming the machine (reboot, erase, program, reset) is above, in
// operations/FirmwareOperations.h.
//
// Codes are PBBridgeError values: 1, -10 no device or a failed run, -25
// (kInvalidFirmware) a bootloader that does not know the serial.
#pragma once

class BrivexDevice;

// The bootloader's status into the device record: `serial`, `firmware.version`,
// `firmware_version_simple` and the status bits of `machine_status`. A device outside
// its bootloader only has its `hid_status` cleared.
int ReadHIDStatus(BrivexDevice* device);

// Reprogramming a machine in its bootloader, as the host's firmware update runs it:
// reboot into the USB HID bootloader, erase, program block by block, and reset into the
// application. Each runs a command of the current device's family. The bootloader's
// status read, which the device's open takes, is below (../BootloaderStatus.h).
//
// Programming gathers the blocks' packets in one batch: on a HID connection every
// block is written at once as one 65-byte packet; over Bluetooth 20 packets of 64
// bytes go out together, and a call without a block writes what has gathered. Every
// update starts with an empty batch.
//
// Codes are PBBridgeError values: 1, -2 command not supported, -10 no device or a
// failed run.
#pragma once

#include <cstdint>

// Reboots the current device into its bootloader, then closes and forgets every
// device (also when the reboot failed): the machine comes back as another device.
int RebootToBootloader();
// Resets the current device into its application and closes every device.
int ResetFromBootloader();
int EraseFirmware();
// Adds one block (at most 56 bytes) to the batch and writes the batch when it is full;
// without a block, writes what has gathered over Bluetooth. The write's status when
// there was one, else 1.
int ProgramFirmwareBlock(const uint8_t* block, int32_t length);

// The RFCOMM side of the test Bluetooth ports (BRIVEX_BRIDGE_TEST_BLUETOOTH_PORTS): each
// entry is one more paired device, always in reach, whose serial-port channel is a
// connection to the Unix-domain stream socket at its path. Every other device is the
// system backend's.
#pragma once

#include <memory>

#include "platform/BluetoothRfcomm.h"

// The system backend alone when the setting names no port.
std::unique_ptr<platform::RfcommBackend> WithTestBluetoothChannels(std::unique_ptr<platform::RfcommBackend> system);

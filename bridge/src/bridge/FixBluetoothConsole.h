// The console routine of "--fixbluetooth": lists the USB-connected machines on
// standard output, lets the user pick one on standard input, opens it and repairs
// its Bluetooth module settings. The host does not read during this routine.
#pragma once

// True when nothing was repaired (no device or no pick), false when a repair was
// attempted.
bool RunFixBluetoothConsole();

// hidapi's one-time set-up, shared by the HID listing and the HID connection.
#pragma once

namespace platform::hidapi {

// True once hid_init succeeded; it is tried only once per process.
bool Ready();

}  // namespace platform::hidapi

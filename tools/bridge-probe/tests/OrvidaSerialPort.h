// The dialogue tests offer their fake machine to the bridge as an Orvida on a test serial
// port.
#pragma once

#include <string>

namespace probe_test {

// The test serial port entry for the machine's device path: the USB vendor and product
// ids under which the bridge takes it for an Orvida.
inline std::string OrvidaSerialPort(const std::string& devicePath) { return devicePath + ":20d3:15"; }

}  // namespace probe_test
